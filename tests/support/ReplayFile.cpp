#include "ReplayFile.h"

#include <fstream>

#include "BuildPaths.h"
#include "TestScreen.h"

const char* const kCommittedReplays[5] = {"fall", "capture", "enemy-removal",
                                          "level-fifteen-completed", "boards-way"};

std::string replayPath(const std::string& fileName) {
    return sourceDirectory() + "/tests/replays/" + fileName;
}

Replay readReplay(const std::string& path) {
    std::ifstream file(path);
    Replay replay;
    std::getline(file, replay.note);
    std::string word;
    while (file >> word && word != "passes") {
        if (word == "seed") {
            file >> replay.seed;
        } else if (word == "level") {
            file >> replay.level;
        } else if (word == "lives") {
            file >> replay.lives;
        }
    }
    while (file >> word) {
        replay.passes.push_back(word);
    }
    return replay;
}

void pushReplayKeys(const std::string& keys) {
    for (char key : keys) {
        switch (key) {
            case 'U': pushKeyDown(SDLK_UP); break;
            case 'D': pushKeyDown(SDLK_DOWN); break;
            case 'L': pushKeyDown(SDLK_LEFT); break;
            case 'R': pushKeyDown(SDLK_RIGHT); break;
            default: break;
        }
    }
}
