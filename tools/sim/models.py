"""Model names shared with Tavori: parsed from core/helpers/ModelGroups.def when it is there."""

import os
import re

_HERE = os.path.dirname(os.path.abspath(__file__))
_DEF = os.path.normpath(os.path.join(_HERE, "..", "..", "core", "helpers", "ModelGroups.def"))

# Used only when the shared table cannot be read.
FALLBACK = {
    "MediaPlayerModels": ["KN-M100", "KN-M200"],
    "LegacyWebModels": ["KN-050", "KN-060"],
    "TwoBayFirmwareModels": ["KN-2200"],
    "TwoBayPlatforms": ["KP2200"],
    "LocalWizardModels": ["KP2200"],
}


def load_groups(path=_DEF):
    groups = {}
    try:
        with open(path, encoding="utf-8") as f:
            for line in f:
                m = re.match(r'^MODEL_GROUP\((\w+),\s*(\w+),(.*)\)\s*$', line)
                if m:
                    groups[m.group(1)] = re.findall(r'"([^"]*)"', m.group(3))
    except OSError:
        pass
    return groups or dict(FALLBACK)


GROUPS = load_groups()


def first(group, fallback):
    """First member of a group that is a whole name (not a prefix pattern)."""
    for name in GROUPS.get(group, []):
        if not name.endswith("*"):
            return name
    return fallback


# Defaults of a simulated device: a two-bay storage server set up through the local wizard.
DEFAULT_MODEL = first("TwoBayFirmwareModels", "KN-2200")
DEFAULT_INTERNAL_MODEL = first("LocalWizardModels", "KP2200")
MEDIA_PLAYER_MODEL = first("MediaPlayerModels", "KN-M100")
LEGACY_WEB_MODEL = first("LegacyWebModels", "KN-050")
