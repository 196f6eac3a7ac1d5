#!/usr/bin/python3
"""Puts the page's own files beside the built program and stamps them with the page's
version, so that the service worker keeps one build's files together.

    web/assemble-page.py PAGE_FOLDER PROJECT_VERSION
    web/assemble-page.py --list      # the page's own files, for the build to watch

The page's own files (OWN_FILES, under web/) are copied into PAGE_FOLDER, which already
holds the program's stepfall.js, stepfall.wasm and stepfall.data. The version is the project's
version and a digest of every file the page is made of, so any change to any of them is
a new version: it is written into index.html (which the page compares with what its
worker keeps) and, with the list of files to keep, into service-worker.js.
"""
import hashlib
import json
import pathlib
import shutil
import sys

WEB = pathlib.Path(__file__).resolve().parent
PROGRAM_FILES = ["stepfall.js", "stepfall.wasm", "stepfall.data"]
OWN_FILES = ["index.html", "offline.js", "game-keys.js", "touch-controls.js",
             "touch-controls.css", "pad.js", "layout.js", "manifest.webmanifest",
             "service-worker.js", "icons/stepfall-180.png", "icons/stepfall-192.png",
             "icons/stepfall-512.png"]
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


def main(argv):
    if argv[1:] == ["--list"]:
        print(";".join(OWN_FILES))
        return
    page_folder = pathlib.Path(argv[1])
    project_version = argv[2]
    for name in OWN_FILES:
        (page_folder / name).parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(WEB / name, page_folder / name)
    kept_files = [name for name in PROGRAM_FILES + OWN_FILES if name != WORKER]
    version = page_version(project_version, page_folder, kept_files)
    page = page_folder / PAGE
    page.write_text(page.read_text().replace(VERSION_MARK, version))
    worker = (WEB / WORKER).read_text()
    worker = worker.replace(VERSION_MARK, version).replace(FILES_MARK, json.dumps(kept_files))
    (page_folder / WORKER).write_text(worker)
    print(f"The page's version: {version}")


if __name__ == "__main__":
    main(sys.argv)
