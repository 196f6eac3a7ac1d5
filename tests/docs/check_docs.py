#!/usr/bin/env python3
"""Checks that the README and the pages of docs/ stay whole.

Every relative link must lead to a file of the repository (and, with a #heading, to a
heading of that page, as GitHub names it), every picture shown must exist, and every
`make` target named in code (inline or in a block) must be a rule of the Makefile. Prints
one line per fault, with its file and line, and exits with status 1 when there is any.

Usage: check_docs.py [REPOSITORY]   (the repository holding this script by default)
"""
import re
import sys
from pathlib import Path

FENCE = re.compile(r"^\s*(```|~~~)")
INLINE_CODE = re.compile(r"(`+)(.+?)\1")
# [text](destination "title") and ![alt](destination), not inside code.
INLINE_LINK = re.compile(r"(!?)\[(?:[^\]\\]|\\.)*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)")
REFERENCE_DEFINITION = re.compile(r"^\s{0,3}\[[^\]]+\]:\s*<?(\S+?)>?(?:\s+.*)?$")
HTML_LINK = re.compile(r"<(img|a)\b[^>]*?\b(src|href)\s*=\s*\"([^\"]+)\"", re.IGNORECASE)
HEADING = re.compile(r"^\s{0,3}(#{1,6})\s+(.*?)\s*#*\s*$")
# `make` as a command: at the start of the code or after a blank or a shell separator.
MAKE_COMMAND = re.compile(r"(?:^|(?<=[\s;&|(]))make\s+(.*)$")
TARGET_WORD = re.compile(r"^[A-Za-z0-9_.][A-Za-z0-9_.-]*$")
MAKEFILE_RULE = re.compile(r"^([^\s:=#][^:=#]*?)\s*::?(?!=)")
URL_SCHEME = re.compile(r"^[A-Za-z][A-Za-z0-9+.-]*:")


def documents(repository):
    """The README and every Markdown page under docs/."""
    found = [repository / "README.md"]
    docs = repository / "docs"
    if docs.is_dir():
        found += sorted(docs.rglob("*.md"))
    return [path for path in found if path.is_file()]


def makefile_targets(repository):
    targets = set()
    makefile = repository / "Makefile"
    if not makefile.is_file():
        return targets
    for line in makefile.read_text(encoding="utf-8").splitlines():
        if line.startswith("\t"):
            continue
        match = MAKEFILE_RULE.match(line)
        if match:
            targets.update(name for name in match.group(1).split() if name != ".PHONY")
    return targets


def heading_anchor(text):
    """The anchor GitHub gives a heading: its words in lower case joined by hyphens, with
    code marks, links' addresses and punctuation left out."""
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", text)
    text = text.replace("`", "").lower()
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def split_lines(text):
    """Each line with whether it is code (a fenced or an indented block)."""
    lines = []
    fenced = False
    previous_blank = True
    indented = False
    for line in text.splitlines():
        if FENCE.match(line):
            fenced = not fenced
            lines.append((line, True))
            previous_blank = False
            continue
        blank = line.strip() == ""
        if not fenced:
            if line.startswith("    ") and (previous_blank or indented) and not blank:
                indented = True
            elif not blank:
                indented = False
        lines.append((line, fenced or (indented and not blank)))
        previous_blank = blank
    return lines


def anchors_of(path, cache):
    if path not in cache:
        counts = {}
        anchors = set()
        for line, is_code in split_lines(path.read_text(encoding="utf-8")):
            match = None if is_code else HEADING.match(line)
            if match:
                anchor = heading_anchor(match.group(2))
                # A heading met again gets -1, -2 ... after its anchor.
                seen = counts.get(anchor, 0)
                counts[anchor] = seen + 1
                anchors.add(anchor if seen == 0 else f"{anchor}-{seen}")
        cache[path] = anchors
    return cache[path]


def check_destination(repository, document, destination, is_picture, anchor_cache):
    """What is wrong with one link's destination, or None."""
    if URL_SCHEME.match(destination) or destination.startswith("//"):
        return None
    path_part, _, anchor = destination.partition("#")
    target = (document.parent / path_part).resolve() if path_part else document.resolve()
    what = "picture" if is_picture else "link"
    if repository.resolve() not in target.parents and target != repository.resolve():
        return f"{what} {destination} leads outside the repository"
    if not target.exists():
        return f"{what} {destination} leads to no file"
    if is_picture and not target.is_file():
        return f"picture {destination} is not a file"
    if anchor and target.suffix == ".md" and anchor not in anchors_of(target, anchor_cache):
        return f"link {destination} leads to no heading of {path_part or document.name}"
    return None


def make_targets_named(code):
    """The targets of every `make` command in a piece of code: the words after it up to
    the first that is not a target, leaving out options and variables given values."""
    named = []
    for match in MAKE_COMMAND.finditer(code):
        for word in match.group(1).split():
            if word.startswith("-") or ("=" in word and TARGET_WORD.match(word.split("=")[0])):
                continue
            if not TARGET_WORD.match(word):
                break
            named.append(word)
    return named


def problems(repository):
    """Every fault of the documents, as "file:line: what" lines."""
    repository = Path(repository)
    targets = makefile_targets(repository)
    anchor_cache = {}
    found = []
    for document in documents(repository):
        name = document.relative_to(repository)
        for number, (line, is_code) in enumerate(
            split_lines(document.read_text(encoding="utf-8")), start=1
        ):
            codes = [line] if is_code else [match.group(2) for match in INLINE_CODE.finditer(line)]
            for code in codes:
                for target in make_targets_named(code):
                    if target not in targets:
                        found.append(f"{name}:{number}: make {target} is no target of the Makefile")
            if is_code:
                continue
            prose = INLINE_CODE.sub("", line)
            links = [(m.group(2), m.group(1) == "!") for m in INLINE_LINK.finditer(prose)]
            links += [(m.group(3), m.group(1).lower() == "img") for m in HTML_LINK.finditer(prose)]
            definition = REFERENCE_DEFINITION.match(prose)
            if definition:
                links.append((definition.group(1), False))
            for destination, is_picture in links:
                fault = check_destination(repository, document, destination, is_picture, anchor_cache)
                if fault:
                    found.append(f"{name}:{number}: {fault}")
    return found


def main(arguments):
    repository = Path(arguments[1]) if len(arguments) > 1 else Path(__file__).resolve().parents[2]
    found = problems(repository)
    for problem in found:
        print(problem)
    if found:
        print(f"The documents have {len(found)} fault(s).", file=sys.stderr)
        return 1
    print(f"The documents are whole: {len(documents(repository))} files checked.")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
