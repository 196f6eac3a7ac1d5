"""The page as assembled for serving: everything its parsing needs is in index.html, and
a script or style that cannot be written in stops the assembly rather than breaking the
page."""
import pathlib
import re
import tempfile
import unittest

from webpage import PAGE_DIR, ROOT, script_as_module


def assembler():
    return script_as_module(ROOT / "web" / "assemble-page.py", "assemble_page")


class AssembledPageTest(unittest.TestCase):
    def test_page_asks_for_no_script_or_style_before_it_is_parsed(self):
        page = (PAGE_DIR / "index.html").read_text()
        self.assertEqual(re.findall(r"<script[^>]*\bsrc=", page), [])
        self.assertEqual(re.findall(r"<link[^>]*rel=\"stylesheet\"", page), [])
        # Written in, each file's text is in the page, and the file is not served apart.
        for name in assembler().INLINED:
            self.assertIn((ROOT / "web" / name).read_text(), page, name)
            self.assertFalse((PAGE_DIR / name).exists(), name)

    def test_text_that_would_end_its_element_early_stops_the_assembly(self):
        module = assembler()
        cases = [("game-keys.js", "var note = '</script>';\n"),
                 ("touch-controls.css", "/* </STYLE> */\n")]
        for name, text in cases:
            with self.subTest(name=name), tempfile.TemporaryDirectory() as folder:
                module.WEB = pathlib.Path(folder)
                for inlined in module.INLINED:
                    (module.WEB / inlined).write_text("\n")
                (module.WEB / name).write_text(text)
                page = (ROOT / "web" / "index.html").read_text()
                with self.assertRaises(SystemExit) as stopped:
                    module.with_inlined_files(page)
                self.assertIn(f"web/{name} holds", str(stopped.exception))

    def test_a_file_the_page_does_not_name_stops_the_assembly(self):
        module = assembler()
        page = (ROOT / "web" / "index.html").read_text().replace(
            '<script src="pad.js"></script>', "")
        with self.assertRaises(SystemExit) as stopped:
            module.with_inlined_files(page)
        self.assertIn("must name pad.js once", str(stopped.exception))


if __name__ == "__main__":
    unittest.main()
