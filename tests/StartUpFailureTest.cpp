// The real program, started the ways it cannot run: no SDL, no video mode, a picture
// missing. Each ends at once with status 1 and one line of explanation.
#include <gtest/gtest.h>

#include <string>

#include "ChildProcess.h"
#include "GameFolder.h"

namespace {

constexpr int kTimeoutMs = 20000;

int countLines(const std::string& text) {
    int lines = 0;
    for (char c : text) lines += c == '\n' ? 1 : 0;
    return lines;
}

TEST(StartUpFailure, NoVideoDriverEndsWithStatusOneAndSaysWhyOnOneLine) {
    GameFolder folder;
    ChildProcess game({stepfallBinary()}, folder.path(), {{"SDL_VIDEODRIVER", "nosuchdriver"}});
    EXPECT_EQ(runToEnd(game, kTimeoutMs), 1);
    const std::string error = game.standardError();
    EXPECT_EQ(countLines(error), 1) << error;
    // SDL's own reason follows the game's words.
    EXPECT_EQ(error.rfind("Couldn't start SDL: ", 0), 0u) << error;
    EXPECT_GT(error.size(), std::string("Couldn't start SDL: \n").size()) << error;
    EXPECT_EQ(game.standardOutput(), "");
}

TEST(StartUpFailure, NoVideoModeEndsWithStatusOneAndOneLine) {
    GameFolder folder;
    ChildProcess game({stepfallBinary()}, folder.path(),
                      {{"SDL_VIDEODRIVER", "dummy"},
                       {"LD_PRELOAD", failVideoModeLibrary()},
                       {"ASAN_OPTIONS", "verify_asan_link_order=0"}});
    EXPECT_EQ(runToEnd(game, kTimeoutMs), 1);
    EXPECT_EQ(game.standardError(), "Couldn't set video mode: no video mode in this test\n");
}

TEST(StartUpFailure, MissingPictureIsNamedOnOneLineAndEndsWithStatusOne) {
    // The first of the start-up pictures, one from the middle, and the two screens'
    // pictures that are only loaded later but checked at start-up.
    for (const std::string missing : {"char.png", "enemy2.png", "menu.png", "menu2.jpg"}) {
        SCOPED_TRACE(missing);
        GameFolder folder({missing});
        ChildProcess game({stepfallBinary()}, folder.path(), {{"SDL_VIDEODRIVER", "dummy"}});
        EXPECT_EQ(runToEnd(game, kTimeoutMs), 1);
        std::string error = game.standardError();
        EXPECT_EQ(countLines(error), 1) << error;
        EXPECT_EQ(error.rfind("Couldn't load picture Images/" + missing + ": ", 0), 0u) << error;
    }
}

TEST(StartUpFailure, DamagedPictureIsRefusedLikeAMissingOne) {
    GameFolder folder;
    writeWholeFile(folder.file("Images/portal.png"), "not a picture at all");
    ChildProcess game({stepfallBinary()}, folder.path(), {{"SDL_VIDEODRIVER", "dummy"}});
    EXPECT_EQ(runToEnd(game, kTimeoutMs), 1);
    EXPECT_EQ(game.standardError().rfind("Couldn't load picture Images/portal.png: ", 0), 0u);
}

}  // namespace
