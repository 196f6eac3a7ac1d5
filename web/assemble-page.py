#!/usr/bin/python3
"""Puts the page's own files beside the built program and stamps them with the page's
version, so that the service worker keeps one build's files together.

    web/assemble-page.py PAGE_FOLDER PROJECT_VERSION
    web/assemble-page.py --list      # the page's own files, for the build to watch

The page's own files (OWN_FILES, under web/) are copied into PAGE_FOLDER, which already
holds the program's stepfall.js, stepfall.wasm and stepfall.data. Its scripts and style
(INLINED) are written into index.html where it names them: each would be one more request
before the page is parsed and the game can start. The version is the project's version
and a digest of every file the page is made of, so any change to any of them is a new
version: it is written into index.html (which the page compares with what its worker
keeps) and, with the list of files to keep, into service-worker.js.
"""
import hashlib
import json
import pathlib
import shutil
import sys

WEB = pathlib.Path(__file__).resolve().parent
PROGRAM_FILES = ["stepfall.js", "stepfall.wasm", "stepfall.data"]
OWN_FILES = ["index.html", "manifest.webmanifest", "service-worker.js",
             "icons/stepfall-180.png", "icons/stepfall-192.png", "icons/stepfall-512.png"]
INLINED = ["touch-controls.css", "offline.js", "game-keys.js", "touch-controls.js", "sound.js",
           "pad.js", "layout.js"]
WORKER = "service-worker.js"
PAGE = "index.html"
VERSION_MARK = "@STEPFALL_PAGE_VERSION@"
FILES_MARK = "['@STEPFALL_PAGE_FILES@']"
DIGEST_LENGTH = 16


def page_version(project_version, page_folder, page_files):
    """The project's version and a digest of the named files as they are now, names
    included, in a fixed order."""
    digest = hashlib.sha256()
    for name in sorted(page_files):
        digest.update(name.encode() + b"\0")
        digest.update((page_folder / name).read_bytes())
        digest.update(b"\0")
    return f"{project_version}-{digest.hexdigest()[:DIGEST_LENGTH]}"


def with_inlined_files(page_text):
    """The page with each of INLINED written in where the page names it."""
    for name in INLINED:
        text = (WEB / name).read_text()
        kind = "style" if name.endswith(".css") else "script"
        if f"</{kind}" in text.lower():
            sys.exit(f"web/{name} holds </{kind}, which would end it early in index.html")
        tag = (f'<link rel="stylesheet" href="{name}">' if kind == "style"
               else f'<script src="{name}"></script>')
        if page_text.count(tag) != 1:
            sys.exit(f"web/index.html must name {name} once, as {tag}")
        page_text = page_text.replace(tag, f"<{kind}>\n{text}</{kind}>")
    return page_text


def main(argv):
    if argv[1:] == ["--list"]:
        print(";".join(OWN_FILES + INLINED))
        return
    page_folder = pathlib.Path(argv[1])
    project_version = argv[2]
    for name in OWN_FILES:
        (page_folder / name).parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(WEB / name, page_folder / name)
    # Left by a build that still served them apart: never kept, never asked for.
    for name in INLINED:
        (page_folder / name).unlink(missing_ok=True)
    page = page_folder / PAGE
    page.write_text(with_inlined_files(page.read_text()))
    kept_files = [name for name in PROGRAM_FILES + OWN_FILES if name != WORKER]
    version = page_version(project_version, page_folder, kept_files)
    page.write_text(page.read_text().replace(VERSION_MARK, version))
    worker = (WEB / WORKER).read_text()
    worker = worker.replace(VERSION_MARK, version).replace(FILES_MARK, json.dumps(kept_files))
    (page_folder / WORKER).write_text(worker)
    print(f"The page's version: {version}")


if __name__ == "__main__":
    main(sys.argv)
