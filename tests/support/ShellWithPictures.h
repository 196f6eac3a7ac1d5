#pragma once

#include <memory>

#include "TestScreen.h"
#include "shell/ShellState.h"

// A fixture whose tests each get the program's whole state on a fresh test screen, with
// the game's own pictures loaded from Images/ (tests run from the repository root) and
// play's pictures drawn ahead, as the program's start-up leaves them.
class ShellWithPicturesTest : public ScreenTest {
protected:
    void SetUp() override;
    void TearDown() override;
    std::unique_ptr<ShellState> shell;
};
