// What a listener hears of a game: each event once, the moment the flipped screen first
// shows it (a fall before its pause, a hop with the frame after the move), and a game
// with a listener plays and draws exactly as one without.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "CountedFlips.h"
#include "FakeDelay.h"
#include "GameFixtures.h"
#include "InputScript.h"
#include "TestScreen.h"
#include "game/Game.h"

namespace {

// One event as heard: which, after how many flipped frames and how many pauses.
struct Heard {
    GameEvent event;
    int flipsBefore;
    size_t pausesBefore;
    bool operator==(const Heard& other) const {
        return event == other.event && flipsBefore == other.flipsBefore &&
               pausesBefore == other.pausesBefore;
    }
};

::std::ostream& operator<<(::std::ostream& out, const Heard& heard) {
    return out << "event " << static_cast<int>(heard.event) << " after flip " << heard.flipsBefore
               << " and " << heard.pausesBefore << " pauses";
}

class RecordingListener : public GameListener {
public:
    void eventShown(GameEvent event) override {
        heard.push_back({event, countedFlips, recordedDelays().size()});
    }
    void inputPassedOver(const SDL_Event&) override {}
    std::vector<Heard> heard;
};

class GameEventsTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        countedFlips = 0;
        game.listener = &listener;
    }
    Game game;
    RecordingListener listener;
};

constexpr int kQuietFrame = 1;

// Every event of play is heard right after the flip of the frame that shows it and before
// any pause: the pick-ups and the hop drawn in that frame, the fall, the capture and the
// exit that the frame shows the player meeting.
TEST_F(GameEventsTest, EachEventOfPlayIsHeardWithTheFrameThatShowsIt) {
    SpritePictures pictures(screen);
    const struct Case {
        const char* what;
        int level;
        int32_t lives;
        std::function<void(Game&)> setUp;
        std::vector<GameEvent> heard;
    } cases[] = {
        {"a hop", 3, 3, [](Game& g) { g.movePlayer('X', true); }, {GameEvent::Hop}},
        {"a step against the edge", 3, 3, [](Game& g) { g.movePlayer('X', false); }, {}},
        {"two hops before one frame",
         3,
         3,
         [](Game& g) {
             g.movePlayer('X', true);
             g.movePlayer('Y', false);
         },
         {GameEvent::Hop}},
        {"points",
         3,
         3,
         [](Game& g) { placeBonus(g, 0, Points, 3, 0); },
         {GameEvent::PointsPickedUp}},
        {"penalty",
         3,
         3,
         [](Game& g) { placeBonus(g, 0, Penalty, 3, 0); },
         {GameEvent::PenaltyPickedUp}},
        {"extra life",
         3,
         3,
         [](Game& g) { placeBonus(g, 0, ExtraLife, 3, 0); },
         {GameEvent::ExtraLifePickedUp}},
        {"enemies removed",
         3,
         3,
         [](Game& g) { placeBonus(g, 0, EnemyRemoval, 3, 0); },
         {GameEvent::EnemyRemovalPickedUp}},
        {"a hop onto two bonuses",
         3,
         3,
         [](Game& g) {
             placeBonus(g, 0, Penalty, 3, 1);
             placeBonus(g, 1, Points, 3, 1);
             g.movePlayer('X', true);
         },
         {GameEvent::Hop, GameEvent::PointsPickedUp, GameEvent::PenaltyPickedUp}},
        {"a fall", 3, 2, [](Game& g) { removePlatform(g, 3, 0, 5); }, {GameEvent::Fall}},
        {"the last fall", 3, 0, [](Game& g) { removePlatform(g, 3, 0, 5); }, {GameEvent::GameOver}},
        {"a capture", 7, 2, [](Game& g) { placeEnemy(g, 0, 4, 0); }, {GameEvent::Caught}},
        {"the last capture, by two enemies",
         7,
         0,
         [](Game& g) {
             placeEnemy(g, 0, 4, 0);
             placeEnemy(g, 1, 4, 0);
         },
         {GameEvent::GameOver}},
        {"the last fall with an enemy there too",
         7,
         0,
         [](Game& g) {
             removePlatform(g, 4, 0, 5);
             placeEnemy(g, 0, 4, 0);
         },
         {GameEvent::GameOver}},
        {"an exit",
         3,
         3,
         [](Game& g) { placePlayer(g, 0, g.columns - 1); },
         {GameEvent::LevelCompleted}},
        {"the last exit",
         15,
         3,
         [](Game& g) { placePlayer(g, 0, g.columns - 1); },
         {GameEvent::GameWon}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearRecordedDelays();
        game = Game{};
        game.listener = &listener;
        listener.heard.clear();
        layOutCalmLevel(game, c.level);
        game.lives = c.lives;
        c.setUp(game);
        EXPECT_TRUE(listener.heard.empty()) << "heard before any frame showed it";
        countedFlips = 0;
        playFrame(game, screen, kQuietFrame, pictures);
        std::vector<Heard> expected;
        for (GameEvent event : c.heard) {
            expected.push_back({event, 1, 0});
        }
        EXPECT_EQ(listener.heard, expected);
    }
}

// A hop is heard once, with its own frame, not again with the next.
TEST_F(GameEventsTest, AHopIsHeardOnce) {
    SpritePictures pictures(screen);
    layOutCalmLevel(game, 2);
    game.movePlayer('Y', false);
    playFrame(game, screen, kQuietFrame, pictures);
    playFrame(game, screen, kQuietFrame + 1, pictures);
    EXPECT_EQ(listener.heard, (std::vector<Heard>{{GameEvent::Hop, 1, 0}}));
}

// The start chosen on the title menu is heard with the new game's first frame, and a hop
// made just before the last game was left is not.
TEST_F(GameEventsTest, AStartIsHeardWithTheFirstFrameOfTheNewGame) {
    SpritePictures pictures(screen);
    layOutCalmLevel(game, 4);
    game.movePlayer('X', true);
    game.playing = false;
    pushPresses({"space"});
    ASSERT_EQ(game.waitForMenuChoice(), 1);
    game.playing = true;
    game.setUpLevel(1);
    EXPECT_TRUE(listener.heard.empty());
    playFrame(game, screen, kQuietFrame, pictures);
    EXPECT_EQ(listener.heard, (std::vector<Heard>{{GameEvent::GameStarted, 1, 0}}));
}

// The name entry's letter changes and its confirmation are heard with the frame that
// shows them, once per frame; moving between the slots, or pressing against the first
// letter's end, is silent.
TEST_F(GameEventsTest, TheNameEntryIsHeardWithItsFrames) {
    pushPresses({"up"});
    pushBatchesDuringPauses({{"up", "down"}, {"right"}, {"left", "down", "down"}, {"space"}});
    game.enterName(screen);
    // Each pass flips its frame, then pauses; the first was flipped before any pause.
    const std::vector<Heard> expected{
        {GameEvent::NameLetterChanged, 1, 0},
        {GameEvent::NameLetterChanged, 2, 1},
        {GameEvent::NameLetterChanged, 4, 3},
        {GameEvent::NameConfirmed, 5, 4},
    };
    EXPECT_EQ(listener.heard, expected);
    EXPECT_EQ(std::string(game.name), "@AA");
}

// Hops at random, more often up and right, toward the exit.
void makeRandomMoves(Game& game, std::mt19937& moves) {
    for (int move = static_cast<int>(moves() % 3); move > 0; --move) {
        const unsigned direction = moves() % 5;
        game.movePlayer(direction < 2 ? 'X' : 'Y', direction == 0 || direction == 4);
    }
}

// Every pass's game and screen, and the random generator at the end.
struct PlayedGame {
    std::vector<uint64_t> passes;
    int nextRandom = 0;
};

uint64_t digestScreen(SDL_Surface* screen) {
    uint64_t digest = 1469598103934665603ull;
    const Uint8* pixels = static_cast<const Uint8*>(screen->pixels);
    for (int i = 0; i < screen->pitch * screen->h; ++i) {
        digest = (digest ^ pixels[i]) * 1099511628211ull;
    }
    return digest;
}

PlayedGame playSeededGames(SDL_Surface* screen, const SpritePictures& pictures,
                           GameListener* listener) {
    PlayedGame played;
    fillSurface(screen, 0, 0, 0);
    std::srand(21);
    std::mt19937 moves(21);
    Game game;
    game.listener = listener;
    for (int pass = 0; pass < 3000; ++pass) {
        if (!game.playing) {
            game.playing = true;
            game.setUpLevel(pass % 2 == 0 ? 7 : 1);
        }
        game.drawStatus(screen);
        playFrame(game, screen, pass % 10001, pictures);
        game.moveEnemies(pass % 10001);
        makeRandomMoves(game, moves);
        played.passes.push_back(digestPlayState(game) ^ digestScreen(screen));
    }
    played.nextRandom = std::rand();
    return played;
}

// Sound follows the game and never steers it: games heard by a listener draw the same
// random numbers and the same frames as games heard by nobody.
TEST_F(GameEventsTest, AListenerChangesNothingOfTheGame) {
    SpritePictures pictures(screen);
    RecordingListener heardAll;
    const PlayedGame unheard = playSeededGames(screen, pictures, nullptr);
    const PlayedGame heard = playSeededGames(screen, pictures, &heardAll);
    EXPECT_EQ(heard.passes, unheard.passes);
    EXPECT_EQ(heard.nextRandom, unheard.nextRandom);
    std::set<GameEvent> kinds;
    for (const Heard& h : heardAll.heard) {
        kinds.insert(h.event);
    }
    // The games were eventful enough to say so: hops, pick-ups, falls, captures, ends.
    for (GameEvent event : {GameEvent::Hop, GameEvent::PointsPickedUp, GameEvent::Fall,
                            GameEvent::Caught, GameEvent::GameOver}) {
        EXPECT_EQ(kinds.count(event), 1u) << "never heard event " << static_cast<int>(event);
    }
}

}  // namespace
