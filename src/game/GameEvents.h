#pragma once

#include <SDL.h>

#include <cstdint>

// The moments of a game a player notices, which the shell may answer with a sound. The
// game tells them and goes on; whatever hears them never changes the game.
enum class GameEvent : int {
    Hop,             // the player lands on another platform
    PointsPickedUp,  // a bonus of each kind picked up
    PenaltyPickedUp,
    ExtraLifePickedUp,
    EnemyRemovalPickedUp,
    Fall,               // a life lost on a vanished platform
    Caught,             // a life lost to an enemy
    LevelCompleted,     // the exit reached, with a level to follow
    GameOver,           // the last life lost
    GameWon,            // the exit of the last level reached
    NameLetterChanged,  // the name entry's letter stepped up or down
    NameConfirmed,      // the name entry's name taken
    GameStarted,        // the title menu's start chosen
};
constexpr int kGameEventCount = static_cast<int>(GameEvent::GameStarted) + 1;

// Hears the game's events, each the moment the screen that first shows it has been
// flipped: a sound started then is heard with the picture.
class GameListener {
public:
    virtual void eventShown(GameEvent event) = 0;

    // Input the game has no use for while it waits (the title menu, the name entry, the
    // standstill after a fall, a capture or a finished level): a key of the shell's own,
    // such as the sound's, acts there as it does in play.
    virtual void inputPassedOver(const SDL_Event& event) = 0;

protected:
    ~GameListener() = default;
};

// Events that happened before the frame that will show them: kept until that frame is on
// the screen, then told. Each event at most once per frame; nothing is allocated.
class EventsToShow {
public:
    void add(GameEvent event) { pending_ |= bitOf(event); }
    void clear() { pending_ = 0; }
    bool empty() const { return pending_ == 0; }

    // Tells every kept event, in the order of the enumeration, and forgets them.
    void tell(GameListener* listener) {
        const uint32_t told = pending_;
        pending_ = 0;
        if (listener == nullptr) {
            return;
        }
        for (int index = 0; index < kGameEventCount; ++index) {
            const GameEvent event = static_cast<GameEvent>(index);
            if ((told & bitOf(event)) != 0) {
                listener->eventShown(event);
            }
        }
    }

private:
    static uint32_t bitOf(GameEvent event) { return uint32_t{1} << static_cast<int>(event); }
    uint32_t pending_ = 0;
};
