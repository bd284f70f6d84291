#!/usr/bin/env python3
"""Merges XRC fragments (each a whole <resource> document) into one resource file."""
import sys
import xml.etree.ElementTree as ET

def main():
    out, fragments = sys.argv[1], sorted(sys.argv[2:])
    root = ET.Element("resource", {"xmlns": "http://www.wxwidgets.org/wxxrc", "version": "2.5.3.0"})
    seen = {}
    for path in fragments:
        tree = ET.parse(path)
        for el in tree.getroot().iter():
            el.tag = el.tag.split("}")[-1]
        for obj in tree.getroot():
            name = obj.get("name")
            if name in seen:
                sys.exit(f"merge_xrc: {name} defined in {seen[name]} and {path}")
            seen[name] = path
            root.append(obj)
    text = ET.tostring(root, encoding="unicode")
    with open(out, "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n')
        f.write(text)
        f.write("\n")

if __name__ == "__main__":
    main()
