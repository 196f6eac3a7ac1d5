"""The page kept for play offline: after one visit it starts and plays with no network
and no browser cache, it is installable, and a new build of it replaces the kept files at
the next visit online."""
import shutil
import subprocess
import sys
import tempfile
import pathlib
import unittest

from selenium.webdriver.common.keys import Keys

from test_page import (FIRST_SCREEN_TIMEOUT_S, LEVEL_ONE_SEED, LEVEL_ONE_SPACING_X,
                       PLAYER_SPRITE, PLAYER_SPRITE_WIDTH)
from webpage import (PAGE_DIR, ROOT, PageServer, PageTestCase, native_screens, picture_rgb,
                     wait_until)

CHANGED_BUILD_MARK = "\nwindow.stepfallChangedBuild = true;\n"


class OfflinePageTest(PageTestCase):
    @classmethod
    def setUpClass(cls):
        pass  # each test serves its own copy of the page

    @classmethod
    def tearDownClass(cls):
        pass

    def setUp(self):
        super().setUp()
        # A copy of the page, which the test builds anew with a change.
        self.folder = pathlib.Path(tempfile.mkdtemp(prefix="stepfall-web-page-"))
        shutil.copytree(PAGE_DIR, self.folder, dirs_exist_ok=True)
        self.server = PageServer(self.folder)

    def tearDown(self):
        super().tearDown()
        self.server.stop()
        shutil.rmtree(self.folder, ignore_errors=True)

    def wait_for_worker(self):
        """Waits until a service worker controls the page and returns the version it was
        registered under."""
        self.driver.set_script_timeout(30)
        return self.driver.execute_async_script("""
          var done = arguments[arguments.length - 1];
          function answer() {
            done(new URL(navigator.serviceWorker.controller.scriptURL)
                 .searchParams.get('version'));
          }
          if (navigator.serviceWorker.controller) answer();
          else navigator.serviceWorker.addEventListener('controllerchange', answer);""")

    def kept_versions(self):
        return self.driver.execute_async_script("""
          var done = arguments[arguments.length - 1];
          caches.keys().then(done);""")

    def page_version(self):
        return self.driver.execute_script("return StepfallOffline.version")

    def set_network(self, online):
        self.driver.execute_cdp_cmd("Network.enable", {})
        self.driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
            "offline": not online, "latency": 0, "downloadThroughput": -1,
            "uploadThroughput": -1})
        self.driver.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": not online})

    def rebuild_with_a_change(self):
        """The page built again with a changed program, as make web builds it."""
        with open(self.folder / "stepfall.js", "a") as program:
            program.write(CHANGED_BUILD_MARK)
        project_version = self.page_version().split("-")[0]
        subprocess.run([sys.executable, str(ROOT / "web" / "assemble-page.py"),
                        str(self.folder), project_version], check=True,
                       stdout=subprocess.DEVNULL)

    def test_kept_after_one_visit_played_offline_and_renewed_by_a_new_build(self):
        self.page.open(self.server.page(f"?seed={LEVEL_ONE_SEED}"))
        first_version = self.wait_for_worker()
        self.assertEqual(first_version, self.page_version())
        self.assertEqual(self.kept_versions(), [f"stepfall-{first_version}"])
        self.assertEqual(self.driver.execute_cdp_cmd("Page.getInstallabilityErrors", {}),
                         {"installabilityErrors": []})

        # No network, no browser cache, and no server at all: only the page's own store.
        self.set_network(online=False)
        address = self.server.address
        self.server.stop()
        self.page.reload()
        self.page.keep_picture("menu-empty", native_screens()[2])
        self.page.wait_for_screen("menu-empty", FIRST_SCREEN_TIMEOUT_S)
        self.page.keep_picture(PLAYER_SPRITE, picture_rgb(PLAYER_SPRITE), PLAYER_SPRITE_WIDTH)
        self.page.focus_game()
        self.page.press(Keys.SPACE)
        left, top = wait_until(lambda: self.page.find_sprite(PLAYER_SPRITE), 10, "the player")[0]
        self.page.press(Keys.ARROW_RIGHT)
        wait_until(lambda: self.page.find_sprite(PLAYER_SPRITE) == [[left + LEVEL_ONE_SPACING_X,
                                                                     top]],
                   5, "the player one platform to the right")

        # A new build, and the network back: the next visit runs the new files, all of them
        # (the game starts), and only the new version is kept.
        # The first splash screen to look for lasts four seconds: it is drawn by the native
        # program now, not once the page is on its way.
        first_splash = native_screens()[0]
        self.rebuild_with_a_change()
        port = address.rsplit(":", 1)[1].strip("/")
        self.server = PageServer(self.folder, port)
        self.assertEqual(self.server.address, address)
        self.set_network(online=True)
        self.page.open(self.server.page())
        wait_until(lambda: self.driver.execute_script(
            "return window.stepfallChangedBuild === true"), 30, "the new build's program")
        new_version = self.page_version()
        self.assertNotEqual(new_version, first_version)
        self.page.keep_picture("splash-1", first_splash)
        self.page.wait_for_screen("splash-1", FIRST_SCREEN_TIMEOUT_S)
        self.assertEqual(self.wait_for_worker(), new_version)
        # The old version is dropped as the new worker takes over.
        wait_until(lambda: self.kept_versions() == [f"stepfall-{new_version}"], 10,
                   "only the new version to be kept")


if __name__ == "__main__":
    unittest.main()
