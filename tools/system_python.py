"""The tools use Debian's python3-pil and python3-numpy; a python3 from elsewhere may lack them,
so a tool started by another python3 starts again under /usr/bin/python3."""
import os
import sys


def require(tool, switch):
    try:
        import numpy  # noqa: F401
        import PIL  # noqa: F401
    except ImportError:
        system = "/usr/bin/python3"
        if os.path.realpath(sys.executable) != os.path.realpath(system) and os.path.exists(system):
            os.execv(system, [system] + sys.argv)
        sys.exit("%s: needs python3-pil and python3-numpy (%s scripts/install-deps.sh)" % (tool, switch))
