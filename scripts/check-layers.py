#!/usr/bin/env python3
"""Include-direction check of the layers. Placeholder: the layer table is not written yet, so
nothing is checked and the gate passes."""
import sys

print("check-layers: no layer table yet; nothing checked", file=sys.stderr)
sys.exit(0)
