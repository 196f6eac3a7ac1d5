// Pads as the game reads them. In SDL's standard layout (the desktop, on sdl12-compat) a pad
// is read from its state and its presses go on SDL's queue as the keys they stand for: the
// timing of those presses, the layout's table through sdl12-compat and one of SDL 2's
// virtual pads, a pad found when the game looks again, and a pad SDL 2 has no layout for,
// named once. Which layout a run reads, on either SDL.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include "CapturedStderr.h"
#include "TestScreen.h"
#include "game/Controls.h"
#include "game/Game.h"
#include "preload/VirtualSdl2Pad.h"
#include "shell/HighScoreTable.h"
#include "shell/JoystickInput.h"
#include "shell/PadKeys.h"
#include "shell/SdlCompat.h"
#include "shell/ShellKeys.h"
#include "shell/StoppablePause.h"
#include "shell/TitleMenu.h"
#include "shell/TopLevelLoop.h"

namespace {

constexpr Sint16 kStickAllTheWay = 32767;

PadHeld buttons(std::initializer_list<int> held) {
    PadHeld pad;
    for (int button : held) {
        pad.buttons |= Uint32{1} << button;
    }
    return pad;
}

PadHeld stick(Sint16 x, Sint16 y) {
    PadHeld pad;
    pad.stickX = x;
    pad.stickY = y;
    return pad;
}

// The keys' names as SDL gives them on sdl12-compat; classic SDL 1.2 names keys only once
// its video is started, which these looks never need.
std::string keyName(SDLKey key) {
    switch (key) {
        case SDLK_UP: return "up";
        case SDLK_DOWN: return "down";
        case SDLK_LEFT: return "left";
        case SDLK_RIGHT: return "right";
        case SDLK_SPACE: return "space";
        case SDLK_ESCAPE: return "escape";
        default: return "key " + std::to_string(key);
    }
}

std::string describe(const KeyChanges& changes) {
    std::string text;
    for (int index = 0; index < changes.count; ++index) {
        const KeyChange& change = changes.list[index];
        text +=
            (text.empty() ? "" : " ") + std::string(change.down ? "" : "^") + keyName(change.key);
    }
    return text;
}

// One look at the pads after another, with what each should give.
struct Look {
    Uint32 atMs;
    PadHeld held;
    const char* gives;
};

TEST(PadKeys, PressesComeOnceAtTheEdgeAndADirectionHeldRepeatsAsAHeldArrowKey) {
    const PadHeld nothing;
    const PadHeld right = buttons({kPadDpadRight});
    const struct {
        const char* what;
        PadHeld heldAtStart;
        std::vector<Look> looks;
    } cases[] = {
        {"a direction held: the press, after half a second a repeat, then one every 30 ms",
         nothing,
         {{1000, right, "right"},
          {1499, right, ""},
          {1500, right, "right"},
          {1529, right, ""},
          {1530, right, "right"},
          {1600, right, "right right"},
          {1610, nothing, "^right"},
          {3000, nothing, ""}}},
        {"a look late by seconds repeats at most four times, then on the beat from there",
         nothing,
         {{0, right, "right"},
          {5000, right, "right right right right"},
          {5029, right, ""},
          {5030, right, "right"}}},
        {"A, Start and Back give one press however long they are held",
         nothing,
         {{0, buttons({kPadA}), "space"},
          {2000, buttons({kPadA}), ""},
          {2001, nothing, "^space"},
          {2002, buttons({kPadBack}), "escape"},
          {4000, buttons({kPadBack}), ""}}},
        {"A and Start are one key: down with the first, up with the last",
         nothing,
         {{0, buttons({kPadA}), "space"},
          {10, buttons({kPadA, kPadStart}), ""},
          {20, buttons({kPadStart}), ""},
          {30, nothing, "^space"}}},
        {"the d-pad and the stick are one key too",
         nothing,
         {{0, stick(-kStickAllTheWay, 0), "left"},
          {10, buttons({kPadDpadLeft}), ""},
          {20, nothing, "^left"}}},
        {"what is held when the pads are opened gives no press",
         buttons({kPadA, kPadDpadUp}),
         {{0, buttons({kPadA, kPadDpadUp}), ""},
          {1000, buttons({kPadA, kPadDpadUp}), ""},
          {1010, nothing, "^up ^space"}}},
        {"two directions at once: both, each on its own beat",
         nothing,
         {{0, buttons({kPadDpadUp}), "up"},
          {100, buttons({kPadDpadUp, kPadDpadRight}), "right"},
          {500, buttons({kPadDpadUp, kPadDpadRight}), "up"},
          {600, buttons({kPadDpadUp, kPadDpadRight}), "up up up right"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PadKeys keys;
        keys.start(c.heldAtStart);
        for (const Look& look : c.looks) {
            EXPECT_EQ(describe(keys.look(look.held, look.atMs)), look.gives) << "at " << look.atMs;
        }
    }
}

// The stick hops past half its travel, in the one direction it leans furthest towards.
TEST(PadKeys, TheStickCountsPastHalfItsTravelInTheDirectionItLeansFurthest) {
    const Sint16 half = kPadStickThreshold;
    const struct {
        Sint16 x, y;
        const char* gives;
    } cases[] = {
        {0, 0, ""},
        {static_cast<Sint16>(half - 1), 0, ""},
        {half, 0, "right"},
        {static_cast<Sint16>(-half), 0, "left"},
        {0, -32768, "up"},
        {0, kStickAllTheWay, "down"},
        {static_cast<Sint16>(half - 1), static_cast<Sint16>(-(half - 1)), ""},
        {20000, -30000, "up"},
        {-30000, 20000, "left"},
        {25000, 25000, "right"},
    };
    for (const auto& c : cases) {
        PadKeys keys;
        keys.start(PadHeld{});
        EXPECT_EQ(describe(keys.look(stick(c.x, c.y), 0)), c.gives) << c.x << ", " << c.y;
    }
}

TEST(PadLayout, StandardOnSdlCompatAskedForGameControllersGp2xOtherwiseAndNoneWhenIgnored) {
    const bool compat = runsOnSdlCompat();
    const struct {
        const char* ignore;
        const char* gameControllers;
        PadLayout layout;
    } cases[] = {
        {nullptr, "1", compat ? PadLayout::Standard : PadLayout::Gp2xButtons},
        {nullptr, "0", PadLayout::Gp2xButtons},
        {"0", "1", compat ? PadLayout::Standard : PadLayout::Gp2xButtons},
        {"1", "1", PadLayout::Ignored},
        {"1", "0", PadLayout::Ignored},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("ignore ") + (c.ignore ? c.ignore : "unset") + ", controllers " +
                     c.gameControllers);
        c.ignore == nullptr ? unsetenv(kIgnoreJoystickVariable)
                            : setenv(kIgnoreJoystickVariable, c.ignore, 1);
        setenv(kGameControllersVariable, c.gameControllers, 1);
        EXPECT_EQ(padLayout(), c.layout);
    }
    unsetenv(kIgnoreJoystickVariable);
    unsetenv(kGameControllersVariable);
}

// The player's own choice of the variables stands; an empty one counts as none.
TEST(PadLayout, TheProgramAsksSdlCompatForGameControllersAndSharpPixelsUnlessTheyAreSet) {
    const struct {
        const char* set;
        const char* after;
    } cases[] = {{nullptr, "1"}, {"", "1"}, {"0", "0"}, {"1", "1"}};
    for (const auto& c : cases) {
        c.set == nullptr ? unsetenv(kGameControllersVariable)
                         : setenv(kGameControllersVariable, c.set, 1);
        setenv(kScaleMethodVariable, "linear", 1);
        chooseSdlCompatDefaults();
        const char* now = std::getenv(kGameControllersVariable);
        if (runsOnSdlCompat()) {
            EXPECT_STREQ(now, c.after) << (c.set ? c.set : "unset");
        } else {
            EXPECT_EQ(now == nullptr, c.set == nullptr) << "classic SDL 1.2: left as it was";
        }
        EXPECT_STREQ(std::getenv(kScaleMethodVariable), "linear");
    }
    unsetenv(kScaleMethodVariable);
    chooseSdlCompatDefaults();
    EXPECT_STREQ(std::getenv(kScaleMethodVariable), runsOnSdlCompat() ? "nearest" : nullptr);
    unsetenv(kScaleMethodVariable);
    unsetenv(kGameControllersVariable);
}

// Stands in for the pads: at each look it queues the keys of the next look in its script,
// and once the script is done a request to end the program, once, so that no screen waits
// for ever.
class ScriptedPads : public InputFeeder {
public:
    explicit ScriptedPads(std::vector<std::vector<SDLKey>> looks) : looks_(std::move(looks)) {}
    bool feedQueue() override {
        if (next_ == looks_.size()) {
            ++next_;
            pushQuit();
            return true;
        }
        if (next_ > looks_.size()) {
            return false;
        }
        const std::vector<SDLKey>& keys = looks_[next_++];
        for (SDLKey key : keys) {
            pushKeyDown(key);
        }
        return !keys.empty();
    }
    bool feeding() const override { return true; }
    void lookAgain() override { ++lookedAgain; }
    size_t looked() const { return next_; }
    int lookedAgain = 0;

private:
    std::vector<std::vector<SDLKey>> looks_;
    size_t next_ = 0;
};

class PassedOver : public GameListener {
public:
    void eventShown(GameEvent) override {}
    void inputPassedOver(const SDL_Event& event) override {
        if (event.type == SDL_KEYDOWN) {
            keys.push_back(event.key.keysym.sym);
        }
    }
    std::vector<SDLKey> keys;
};

class PadPressesTest : public ScreenTest {};

// Whatever reads input looks at the pads first: the title menu (which looks again for pads
// plugged in since), the name entry, a pause, which throws their presses away, and play.
TEST_F(PadPressesTest, ReachTheTitleMenuTheNameEntryThePausesAndPlay) {
    {
        SCOPED_TRACE("title menu: waits on the pads, here two looks without a press");
        ScriptedPads pads({{}, {}, {SDLK_SPACE}});
        Game game;
        game.inputFeeder = &pads;
        HighScoreTable table;
        bool quitRequested = false;
        runTitleMenu(game, table, screen, quitRequested);
        EXPECT_TRUE(game.playing);
        EXPECT_FALSE(quitRequested);
        EXPECT_EQ(pads.lookedAgain, 1);
    }
    {
        SCOPED_TRACE("name entry");
        ScriptedPads pads({{SDLK_UP, SDLK_RIGHT}, {SDLK_DOWN, SDLK_SPACE}});
        Game game;
        game.inputFeeder = &pads;
        game.enterName(screen);
        EXPECT_STREQ(game.name, "B@A");
        drainEvents();
    }
    {
        SCOPED_TRACE("a pause throws the presses away");
        ScriptedPads pads({{SDLK_RIGHT}, {}, {}});
        PassedOver listener;
        waitUnlessStopped(200, &listener, &pads);
        EXPECT_EQ(listener.keys, std::vector<SDLKey>{SDLK_RIGHT});
        EXPECT_EQ(pendingEventCount(), 0);
    }
    {
        SCOPED_TRACE("play");
        ScriptedPads pads({{SDLK_RIGHT}, {}});
        Game game;
        game.columns = 3;
        game.rows = 3;
        game.playing = true;
        game.inputFeeder = &pads;
        HighScoreTable table;
        SoundPlayer sound;
        ShellKeys keys(sound);
        bool quitRequested = false;
        handlePendingInput(game, table, keys, quitRequested);
        EXPECT_EQ(game.playerColumn, 1);
        EXPECT_FALSE(quitRequested);
    }
}

// The real chain on the dummy video driver: one of SDL 2's virtual pads, shaped as a game
// controller, shown by sdl12-compat in the standard layout and read by the game's pads.
class StandardPadTest : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv(kIgnoreJoystickVariable);
        setenv(kGameControllersVariable, "1", 1);
        // SDL 2 reads no pad for a window without the keyboard's focus, and the dummy
        // driver's never has it.
        setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
        ASSERT_NE(openTestScreen(), nullptr) << SDL_GetError();
        drainEvents();
        if (!sdl2.find()) {
            GTEST_SKIP() << "classic SDL 1.2 has no SDL 2 beneath it to give a virtual pad";
        }
        // Started here too, as by a pad's driver: the pads attached below then outlive
        // the game's restarts of SDL 1.2's joystick part.
        ASSERT_EQ(sdl2.initSubSystem(sdl2::kInitJoystick), 0) << sdl2.getError();
        sdl2Started = true;
        pads = setUpJoystick();
        ASSERT_NE(pads, nullptr);
    }
    // Once SDL 2's joystick part is left to SDL 1.2 alone, SDL_Quit stops it and the pads
    // attached here go with it.
    void TearDown() override {
        pads.reset();
        if (sdl2Started) {
            sdl2.quitSubSystem(sdl2::kInitJoystick);
        }
        closeTestScreen();
        unsetenv(kGameControllersVariable);
        unsetenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS");
    }

    // What the pads put on the queue at one look.
    std::string fed() {
        pads->feedQueue();
        std::string text;
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            const bool down = event.type == SDL_KEYDOWN;
            text += (text.empty() ? "" : " ") +
                    (down || event.type == SDL_KEYUP
                         ? std::string(down ? "" : "^") + keyName(event.key.keysym.sym)
                         : "event " + std::to_string(event.type));
        }
        return text;
    }

    sdl2::Sdl2 sdl2;
    bool sdl2Started = false;
    std::unique_ptr<InputFeeder> pads;
};

TEST_F(StandardPadTest, EachControlOfThePadGivesTheKeyItStandsFor) {
    void* pad = sdl2.attach(true, "Virtual pad");
    ASSERT_NE(pad, nullptr) << sdl2.getError();
    EXPECT_FALSE(pads->feeding());
    pads->lookAgain();
    ASSERT_TRUE(pads->feeding()) << "the pad attached after the start is found";
    const struct {
        const char* what;
        int button;  // -1: the stick
        int axis;
        Sint16 pushed;
        const char* key;
    } cases[] = {
        {"A", kPadA, 0, 0, "space"},
        {"Start", kPadStart, 0, 0, "space"},
        {"Back", kPadBack, 0, 0, "escape"},
        {"d-pad up", kPadDpadUp, 0, 0, "up"},
        {"d-pad down", kPadDpadDown, 0, 0, "down"},
        {"d-pad left", kPadDpadLeft, 0, 0, "left"},
        {"d-pad right", kPadDpadRight, 0, 0, "right"},
        {"stick up", -1, kPadLeftStickYAxis, -kStickAllTheWay, "up"},
        {"stick down", -1, kPadLeftStickYAxis, kStickAllTheWay, "down"},
        {"stick left", -1, kPadLeftStickXAxis, -kStickAllTheWay, "left"},
        {"stick right", -1, kPadLeftStickXAxis, kStickAllTheWay, "right"},
        {"stick a little right", -1, kPadLeftStickXAxis, 8000, nullptr},
        {"right stick", -1, 2, kStickAllTheWay, nullptr},
        {"B", kPadB, 0, 0, nullptr},
        {"X", kPadX, 0, 0, nullptr},
        {"Y", kPadY, 0, 0, nullptr},
        {"Guide", kPadGuide, 0, 0, nullptr},
        {"left stick pressed", kPadLeftStickButton, 0, 0, nullptr},
        {"right stick pressed", kPadRightStickButton, 0, 0, nullptr},
        {"left shoulder", kPadLeftShoulder, 0, 0, nullptr},
        {"right shoulder", kPadRightShoulder, 0, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto hold = [&](bool held) {
            if (c.button >= 0) {
                sdl2.setVirtualButton(pad, c.button, held ? 1 : 0);
            } else {
                sdl2.setVirtualAxis(pad, c.axis, held ? c.pushed : 0);
            }
        };
        hold(true);
        EXPECT_EQ(fed(), c.key == nullptr ? "" : c.key);
        EXPECT_EQ(fed(), "") << "held: nothing more";
        hold(false);
        EXPECT_EQ(fed(), c.key == nullptr ? "" : std::string("^") + c.key);
    }
}

// sdl12-compat leaves such a pad out; the game says so once, with what a layout for it in
// SDL_GAMECONTROLLERCONFIG begins with, and plays on with the pads it has.
TEST_F(StandardPadTest, APadSdlHasNoLayoutForIsNamedOnceAndLeftOut) {
    ASSERT_NE(sdl2.attach(false, "Virtual stick"), nullptr) << sdl2.getError();
    CapturedStderr captured;
    pads->lookAgain();
    pads->lookAgain();
    const std::string text = captured.text();
    EXPECT_FALSE(pads->feeding());
    EXPECT_EQ(text.find("The pad \"Virtual stick\" is not known to SDL and is left out (the "
                        "keyboard plays on); a layout for it in SDL_GAMECONTROLLERCONFIG "
                        "begins \""),
              0u)
        << text;
    EXPECT_NE(text.find(",Virtual stick,\"\n"), std::string::npos) << text;
    EXPECT_EQ(text.find('\n'), text.size() - 1) << "one line: " << text;
}

// The pad of the issue that brought the standard layout: an Xbox 360 pad's raw numbering
// (A 0, B 1, X 2, Y 3, LB 4, RB 5, Back 6, Start 7, Guide 8, the d-pad a hat), as a
// joystick SDL has no layout for. Given one, from the line the game names it with, it plays
// as any pad in the standard layout: A and Start start, Back leaves, the d-pad hops, and
// the shoulder that the GP2X's numbering took for down does nothing.
TEST_F(StandardPadTest, APadOfAnotherNumberingPlaysOnceSdlIsGivenItsLayout) {
    void* pad = sdl2.attach(false, "Raw 360 pad", 11, 6, 1);
    ASSERT_NE(pad, nullptr) << sdl2.getError();
    CapturedStderr captured;
    pads->lookAgain();
    const std::string said = captured.text();
    const size_t begins = said.find("begins \"");
    ASSERT_NE(begins, std::string::npos) << said;
    const std::string start = said.substr(begins + 8, said.rfind('"') - begins - 8);
    ASSERT_EQ(
        sdl2.addMapping((start + "a:b0,b:b1,x:b2,y:b3,leftshoulder:b4,rightshoulder:b5,back:b6,"
                                 "start:b7,guide:b8,dpup:h0.1,dpdown:h0.4,dpleft:h0.8,"
                                 "dpright:h0.2,leftx:a0,lefty:a1,")
                            .c_str()),
        1)
        << sdl2.getError();
    pads->lookAgain();
    ASSERT_TRUE(pads->feeding()) << said << SDL_NumJoysticks();
    constexpr Uint8 kHatCentred = 0;
    constexpr Uint8 kHatUp = 1;
    constexpr Uint8 kHatLeft = 8;
    const struct {
        const char* what;
        int button;  // -1: the hat
        Uint8 hat;
        const char* key;
    } cases[] = {
        {"A", 0, 0, "space"},           {"Start", 7, 0, "space"},
        {"Back", 6, 0, "escape"},       {"LB", 4, 0, nullptr},
        {"X", 2, 0, nullptr},           {"Guide", 8, 0, nullptr},
        {"d-pad up", -1, kHatUp, "up"}, {"d-pad left", -1, kHatLeft, "left"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto hold = [&](bool held) {
            if (c.button >= 0) {
                sdl2.setVirtualButton(pad, c.button, held ? 1 : 0);
            } else {
                sdl2.setVirtualHat(pad, 0, held ? c.hat : kHatCentred);
            }
        };
        hold(true);
        EXPECT_EQ(fed(), c.key == nullptr ? "" : c.key);
        hold(false);
        EXPECT_EQ(fed(), c.key == nullptr ? "" : std::string("^") + c.key);
    }
}

}  // namespace
