#!/usr/bin/python3
"""Recovers the SDL_gfx C files that the web build compiles from the source listings of
Debian's libsdl-gfx1.2-doc package, then applies the web build's patches.

Debian offers no SDL_gfx source package that can be fetched here, but its documentation
package carries each source file as an HTML listing: one line per source line, with
Doxygen's links and colouring around the code. The listings leave out the /** ... */
documentation comments; the recovered files keep their line numbers with blank lines in
their place. The headers come unchanged from libsdl-gfx1.2-dev.

    tools/recover-sdl-gfx.py [folder with libsdl-gfx1.2-doc's html/]

Without a folder the package is downloaded with `apt-get download` and unpacked in a
temporary folder. The files are written to third_party/SDL_gfx/ and their SHA-256 sums
checked against third_party/SDL_gfx/SHA256SUMS (the sums of the pristine listings'
text, before the patches).
"""
import hashlib
import html
import pathlib
import re
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
TARGET = ROOT / "third_party" / "SDL_gfx"
LISTINGS = {
    "SDL_gfxPrimitives.c": "_s_d_l__gfx_primitives_8c_source.html",
    "SDL_gfxBlitFunc.c": "_s_d_l__gfx_blit_func_8c_source.html",
    "SDL_rotozoom.c": "_s_d_l__rotozoom_8c_source.html",
}
# A listing line: its anchor, the line number (a link on some lines), then the code.
LINE = re.compile(r'<a name="l(\d+)"></a>(?:<a [^>]*>)?\d+(?:</a>)? ?(.*)$')


def source_from_listing(text):
    lines = []
    for row in text.split("\n"):
        match = LINE.search(row)
        if not match:
            continue
        number = int(match.group(1))
        if number <= len(lines):
            raise ValueError(f"line {number} out of order")
        lines += [""] * (number - 1 - len(lines))
        lines.append(html.unescape(re.sub(r"<[^>]*>", "", match.group(2))))
    return "\n".join(lines) + "\n"


def html_folder(argv, scratch):
    if len(argv) > 1:
        return pathlib.Path(argv[1])
    subprocess.run(["apt-get", "download", "libsdl-gfx1.2-doc"], cwd=scratch, check=True)
    deb = next(pathlib.Path(scratch).glob("libsdl-gfx1.2-doc_*.deb"))
    subprocess.run(["dpkg-deb", "-x", str(deb), str(pathlib.Path(scratch) / "root")],
                   check=True)
    return pathlib.Path(scratch) / "root/usr/share/doc/libsdl-gfx1.2-doc/html"


def main(argv):
    sums = dict(line.split()[::-1] for line in (TARGET / "SHA256SUMS").read_text().splitlines())
    with tempfile.TemporaryDirectory() as scratch:
        folder = html_folder(argv, scratch)
        for name, listing in LISTINGS.items():
            # The listings are Latin-1: the font's comments hold bytes above 127.
            source = source_from_listing((folder / listing).read_bytes().decode("latin-1"))
            digest = hashlib.sha256(source.encode("latin-1")).hexdigest()
            if digest != sums[name]:
                sys.exit(f"{name}: recovered text has SHA-256 {digest}, expected {sums[name]}")
            (TARGET / name).write_bytes(source.encode("latin-1"))
    for patch in sorted((TARGET / "patches").glob("*.patch")):
        subprocess.run(["patch", "-p1", "-s", "-d", str(TARGET), "-i", str(patch)], check=True)


if __name__ == "__main__":
    main(sys.argv)
