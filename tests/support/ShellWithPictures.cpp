#include "ShellWithPictures.h"

#include "shell/Assets.h"

void ShellWithPicturesTest::SetUp() {
    ScreenTest::SetUp();
    shell = std::make_unique<ShellState>();
    shell->screen = screen;
    ASSERT_TRUE(loadAssets(shell->imageLoader, shell->assets));
}

void ShellWithPicturesTest::TearDown() {
    releaseAssets(shell->assets);
    ScreenTest::TearDown();
}
