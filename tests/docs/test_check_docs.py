"""The documents' check finds a broken link, a missing picture and an unknown make target,
and leaves alone what only looks like one (code, prose, addresses on the web)."""
import contextlib
import io
import sys
import tempfile
import textwrap
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import check_docs  # noqa: E402

MAKEFILE = textwrap.dedent(
    """\
    BUILD_DIR := build
    WEB_PORT ?= 8000
    .PHONY: play test ghost
    play: build
    \tmake-believe: not a rule, a recipe line
    test build: deps
    play-web: web
    """
)

# The pages every case starts from: whole, with a link of each kind.
README = textwrap.dedent(
    """\
    # Game

    ![The menu](docs/images/menu.png)
    <img src="docs/images/menu.png" alt="the menu again">

    Run `make play`, or `make play-web WEB_PORT=8080`. See [the guide](docs/guide.md),
    [its part on `make test`](docs/guide.md#running-make-test) and
    [the second one](docs/guide.md#notes-1), [the web](https://example.org/x.md),
    [a folder](docs), and [this page](#game).

        make test build   # two targets
    """
)
GUIDE = textwrap.dedent(
    """\
    # Guide

    ## Running `make test`

    ## Notes

    ## Notes

    Back to the [README](../README.md#game). We make things; `make test*` names many.

    ```
    make play
    ```
    """
)


class DocumentCheckTest(unittest.TestCase):
    def repository(self, readme=README, guide=GUIDE):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        root = Path(folder.name)
        (root / "docs" / "images").mkdir(parents=True)
        (root / "docs" / "images" / "menu.png").write_bytes(b"\x89PNG")
        (root / "Makefile").write_text(MAKEFILE)
        (root / "README.md").write_text(readme)
        (root / "docs" / "guide.md").write_text(guide)
        return root

    def test_whole_documents_pass(self):
        self.assertEqual(check_docs.problems(self.repository()), [])

    def test_each_fault_is_named_with_its_file_and_line(self):
        cases = [
            ("a link to a file that is not there", "[x](docs/gone.md)",
             "README.md:13: link docs/gone.md leads to no file"),
            ("a link to a heading that is not there", "[x](docs/guide.md#no-such-part)",
             "README.md:13: link docs/guide.md#no-such-part leads to no heading of docs/guide.md"),
            ("a heading of the page itself that is not there", "[x](#nowhere)",
             "README.md:13: link #nowhere leads to no heading of README.md"),
            ("a picture that is not there", "![x](docs/images/gone.png)",
             "README.md:13: picture docs/images/gone.png leads to no file"),
            ("a picture that is not there, in HTML", '<img src="docs/images/gone.png">',
             "README.md:13: picture docs/images/gone.png leads to no file"),
            ("a picture that is a folder", "![x](docs/images)",
             "README.md:13: picture docs/images is not a file"),
            ("a reference link to a file that is not there", "[x]: docs/gone.md",
             "README.md:13: link docs/gone.md leads to no file"),
            ("a link outside the repository", "[x](../elsewhere.md)",
             "README.md:13: link ../elsewhere.md leads outside the repository"),
            ("a target named inline that the Makefile lacks", "Run `make ghost` first.",
             "README.md:13: make ghost is no target of the Makefile"),
            ("a recipe line is no rule", "Run `make make-believe` first.",
             "README.md:13: make make-believe is no target of the Makefile"),
            ("the second of two targets", "Run `make play ghost`.",
             "README.md:13: make ghost is no target of the Makefile"),
        ]
        for what, line, expected in cases:
            with self.subTest(what):
                root = self.repository(readme=README + "\n" + line + "\n")
                self.assertEqual(check_docs.problems(root), [expected])

    def test_a_target_in_a_code_block_is_checked(self):
        guide = GUIDE.replace("make play\n", "make plya\n")
        self.assertEqual(check_docs.problems(self.repository(guide=guide)),
                         ["docs/guide.md:12: make plya is no target of the Makefile"])

    def test_links_inside_code_are_not_followed(self):
        readme = README + "\n`[x](docs/gone.md)`\n\n    ![x](docs/gone.png)\n"
        self.assertEqual(check_docs.problems(self.repository(readme=readme)), [])

    def test_the_command_line_fails_on_a_fault_and_passes_without(self):
        whole = self.repository()
        broken = self.repository(readme=README + "\n[x](docs/gone.md)\n")
        with contextlib.redirect_stdout(io.StringIO()) as said, \
                contextlib.redirect_stderr(io.StringIO()):
            self.assertEqual(check_docs.main(["check_docs.py", str(whole)]), 0)
            self.assertEqual(check_docs.main(["check_docs.py", str(broken)]), 1)
        self.assertIn("README.md:13: link docs/gone.md leads to no file", said.getvalue())


if __name__ == "__main__":
    unittest.main()
