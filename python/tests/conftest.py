import glob
import os
import re

import pytest

EXAMPLES = os.environ.get("TRAMIX_EXAMPLES", os.path.join(os.path.dirname(__file__), "..", "..", "examples"))
HERE = os.path.dirname(os.path.abspath(__file__))


def example_figures():
    """The examples, and figures made to hold one of each problem."""
    return sorted(glob.glob(os.path.join(EXAMPLES, "*.fig"))) + sorted(glob.glob(os.path.join(HERE, "figures", "*.fig")))


def names_in(text):
    """The names the lines of a figure give, as a reader sees them."""
    return sorted({m.group(1).upper() for m in re.finditer(r"^\s*(\w{1,8})\s*=", text, re.M | re.A)
                   if not m.group(1).upper().startswith("COULEUR")})


@pytest.fixture
def macros():
    return os.path.join(EXAMPLES, "tramix.mac")
