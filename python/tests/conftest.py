import glob
import os
import re

import pytest

EXAMPLES = os.environ.get("TRAMIX_EXAMPLES", os.path.join(os.path.dirname(__file__), "..", "..", "examples"))
HERE = os.path.dirname(os.path.abspath(__file__))


def example_figures(with_problems=True):
    """The examples, and figures made to hold one of each problem."""
    problems = sorted(glob.glob(os.path.join(HERE, "figures", "*.fig"))) if with_problems else []
    return sorted(glob.glob(os.path.join(EXAMPLES, "*.fig"))) + problems


def names_in(text):
    """The names the lines of a figure give, as a reader sees them."""
    return sorted({m.group(1).upper() for m in re.finditer(r"^\s*(\w{1,8})\s*=", text, re.M | re.A)
                   if not m.group(1).upper().startswith("COULEUR")})


@pytest.fixture
def macros():
    return os.path.join(EXAMPLES, "tramix.mac")
