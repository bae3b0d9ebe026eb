#!/usr/bin/env python3
"""Flags co_await shapes that GCC 12 miscompiles (temporaries destroyed twice) or clang 14 leaks in.

Allowed: at most one co_await per statement; no ?: inside a co_await operand; no lambda in a
statement that holds co_await; no co_await inside braced or aggregate initialisation.
Usage: check_coawait.py ROOT  (scans src/, tests/, bench/, tools/ below ROOT)
"""
import re
import sys
from pathlib import Path

COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)
STRING = re.compile(r'"(?:\\.|[^"\\])*"|\'(?:\\.|[^\'\\])*\'')
LAMBDA = re.compile(r"\[[^\[\]]*\]\s*(\([^()]*\))?\s*(mutable\s*)?(->\s*[\w:<>]+\s*)?\{")


BLOCK_BEFORE = re.compile(r"(\)|;|\{|\}|\belse|\bdo|\btry|\bconst|\bnoexcept|\boverride|\bfinal|\bmutable|->\s*[\w:<>,\s]+|\bnamespace\s+\w*|\b(class|struct|union|enum)\s+[\w:<>,\s]*|^)\s*$")


def scan(text):
    """Splits code into statements at ; and at block braces. Braces that open an initialiser
    (after =, a type, ( or ,) do not split; co_await positions inside them are returned."""
    stmts = []
    inside_init = set()
    stack = []  # True for an initialiser brace
    start = 0
    paren = 0
    for i, ch in enumerate(text):
        if ch == "(":
            paren += 1
        elif ch == ")":
            paren = max(0, paren - 1)
        elif ch == "{":
            before = text[max(0, i - 200):i]
            is_block = paren == 0 and BLOCK_BEFORE.search(before) is not None
            stack.append(not is_block)
            if is_block:
                stmts.append((start, text[start:i]))
                start = i + 1
        elif ch == "}":
            was_init = stack.pop() if stack else False
            if not was_init:
                stmts.append((start, text[start:i]))
                start = i + 1
        elif ch == ";" and paren == 0 and not (stack and stack[-1]):
            stmts.append((start, text[start:i + 1]))
            start = i + 1
        elif ch == "c" and text.startswith("co_await", i) and any(stack):
            # Only initialiser braces that are still open count (a lambda body inside one is a block).
            if stack and stack[-1]:
                inside_init.add(i)
    stmts.append((start, text[start:]))
    return stmts, inside_init


def operand_after(stmt, pos):
    """The co_await operand: up to the end of the statement or a closing paren at its own level."""
    depth = 0
    out = []
    for ch in stmt[pos:]:
        if ch in "([{":
            depth += 1
        elif ch in ")]}":
            if depth == 0:
                break
            depth -= 1
        elif ch in ";," and depth == 0:
            break
        out.append(ch)
    return "".join(out)


def check(path):
    raw = path.read_text(encoding="utf-8", errors="replace")
    text = STRING.sub('""', COMMENT.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), raw))
    problems = []
    stmts, inside_init = scan(text)
    for offset, stmt in stmts:
        count = len(re.findall(r"\bco_await\b", stmt))
        if count == 0:
            continue
        line = text.count("\n", 0, offset + len(stmt) - len(stmt.lstrip())) + 1
        if count > 1:
            problems.append((line, "more than one co_await in a statement"))
        for m in re.finditer(r"\bco_await\b", stmt):
            operand = operand_after(stmt, m.end())
            if re.search(r"\?[^:]*:", operand):
                problems.append((line, "?: inside a co_await operand"))
            if "{" in operand:
                problems.append((line, "braced initialisation inside a co_await operand"))
            if offset + m.start() in inside_init:
                problems.append((line, "co_await inside braced initialisation"))
        if LAMBDA.search(stmt):
            problems.append((line, "lambda in a statement that holds co_await"))
    return problems


def main():
    root = Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    bad = 0
    for sub in ("src", "tests", "bench", "tools", "fuzz"):
        for path in sorted((root / sub).rglob("*")):
            if path.suffix not in (".cpp", ".h", ".hpp", ".cc"):
                continue
            for line, what in check(path):
                print(f"{path.relative_to(root)}:{line}: {what}")
                bad += 1
    if bad:
        print(f"{bad} forbidden co_await shape(s)")
        return 1
    print("co_await shapes: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
