#pragma once

#include "game/GameEvents.h"

struct Mix_Chunk;

// The volume steps of the handheld's volume buttons, from silent to full (SDL_mixer's
// 0 to 128). The game starts at the loudest.
constexpr int kVolumeSteps[] = {0, 16, 32, 64, 96, 128};
constexpr int kVolumeStepCount = sizeof kVolumeSteps / sizeof kVolumeSteps[0];

// Plays the game's sound effects through SDL_mixer, each the moment the game shows its
// event. Sound never stops the game: without a sound device, or a sound file, the player
// says so once on standard error and the game plays on in silence.
class SoundPlayer : public GameListener {
public:
    SoundPlayer() = default;
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;
    ~SoundPlayer();

    // Starts audio on its own, after the screen, and loads every sound. False, with one
    // line on standard error, when there is no sound to be had.
    bool start();

    // Frees the sounds and closes audio; silent from then on.
    void stop();

    void eventShown(GameEvent event) override;
    // The sound keys act wherever the game waits, as in play.
    void inputPassedOver(const SDL_Event& event) override { takeSoundKey(event); }

    // The sound keys: M turns sound off and on again, the handheld's volume buttons step
    // the volume. True when the event was one of them.
    bool takeSoundKey(const SDL_Event& event);

    // The M key: sound off, or back on at the volume it had, for the rest of the run.
    void toggleOn();
    // The handheld's volume buttons: one step louder or quieter; the lowest is silence.
    void stepVolumeUp();
    void stepVolumeDown();

    // The choices kept from an earlier run; a step out of range is taken as the loudest.
    void setOn(bool on);
    void setVolumeStep(int step);

    bool isOn() const { return on_; }
    int volumeStep() const { return volumeStep_; }
    int volume() const { return kVolumeSteps[volumeStep_]; }
    bool isOpen() const { return open_; }

private:
    void applyVolume();

    Mix_Chunk* sounds_[kGameEventCount] = {};
    bool open_ = false;
    bool on_ = true;
    int volumeStep_ = kVolumeStepCount - 1;
    // Where the search for a quiet channel starts: after the last one used.
    int nextChannel_ = 0;
};
