"""The evaluator of bundle formulas as the program runs it, for checking formulas here.

Text is normalised, variables are substituted as text (shortest decimal that reads back),
the innermost brackets are resolved first and replaced by the text of their value, and the
flat rest is split into terms, factors and power chains; a sign binds to the number after
it, tighter than "^".
"""
import math
import re

FUNCTIONS = {"abs": abs, "sqrt": math.sqrt, "asin": math.asin, "acos": math.acos, "atan": math.atan,
             "sin": math.sin, "cos": math.cos, "tan": math.tan}


def _text(x):
    return repr(float(x))


def _apply(name, x):
    try:
        return FUNCTIONS[name](x)
    except ValueError:
        return FUNCTIONS[name](round(x, 8))


def _power_chain(factor):
    parts = re.split(r"\^", factor)
    value = float(parts[-1])
    for part in reversed(parts[:-1]):
        value = float(part) ** value
    return value


def _product(term):
    pieces = re.split(r"([*/])", term)
    value = _power_chain(pieces[0])
    for op, factor in zip(pieces[1::2], pieces[2::2]):
        value = value * _power_chain(factor) if op == "*" else value / _power_chain(factor)
    return value


def _sum(text):
    terms, signs, current = [], [], ""
    sign = 1.0
    for i, ch in enumerate(text):
        exponent = i > 1 and text[i - 1] in "eE" and (text[i - 2].isdigit() or text[i - 2] == ".")
        if ch not in "+-" or exponent:
            binary = False
        elif i == 0:
            binary = not (ch == "-" and len(text) > 1 and text[1].isdigit())
        else:
            binary = text[i - 1] not in "+-*/^"
        if binary:
            terms.append(current)
            signs.append(sign)
            sign = 1.0 if ch == "+" else -1.0
            current = ""
        else:
            current += ch
    terms.append(current)
    signs.append(sign)
    total = 0.0
    for s, term in zip(signs, terms):
        if term == "":
            continue
        if term.startswith("+"):
            term = term[1:]
        total += s * _product(term)
    return total


def _resolve(text):
    while "(" in text:
        start = text.index("(")
        depth, end = 0, None
        for j in range(start, len(text)):
            depth += {"(": 1, ")": -1}.get(text[j], 0)
            if depth == 0:
                end = j
                break
        if end is None:
            raise ValueError("unbalanced brackets in %r" % text)
        k = start
        while k > 0 and text[k - 1].isalpha():
            k -= 1
        name = text[k:start]
        value = _resolve(text[start + 1:end])
        if name:
            value = _apply(name, value)
        text = text[:k] + _text(value) + text[end + 1:]
    return _sum(text)


def parse_math(text, variables=()):
    text = text.replace("**", "^").replace(" ", "").replace("pi", "3.141592653589793")
    for name, value in variables:
        text = text.replace(name, _text(value))
    return _resolve(text)
