#include "ShellWithPictures.h"

#include "shell/Assets.h"
#include "shell/Stepfall.h"

void ShellWithPicturesTest::SetUp() {
    ScreenTest::SetUp();
    shell = std::make_unique<ShellState>();
    shell->screen = screen;
    ASSERT_TRUE(loadPictures(*shell));
    preparePlayPictures(*shell);
}

void ShellWithPicturesTest::TearDown() {
    releaseAssets(shell->assets);
    ScreenTest::TearDown();
}
