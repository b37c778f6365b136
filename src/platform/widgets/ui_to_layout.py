#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Turns a form's Qt Designer file into the layout table both back ends build from.

    ui_to_layout.py FORM.ui OUTPUT.h

The output is the header a form's unit includes as its designer class
(ui_UnitN.h): a class Ui::<form> with a pointer member per control, in
creation order, Layout(), a table of every control's kind, name, place,
size, caption, names for screen readers, font and colour, and tab order, and
setupUi(TForm *), which builds the form from it. The .ui file stays the one
place for all of them: nothing here knows a value.
"""
import sys
import xml.etree.ElementTree as ElementTree

KINDS = {"TLabel": "Label", "TEdit": "Edit", "TButton": "Button", "TListBox": "ListBox"}


def cpp_string(text):
    """A C++ string literal of the text, in UTF-8 as the source file is."""
    return '"' + (text or "").replace("\\", "\\\\").replace('"', '\\"') + '"'


def prop(widget, name):
    return widget.find(f"./property[@name='{name}']")


def text_of(widget, name):
    found = prop(widget, name)
    return found.findtext("string") if found is not None else ""


def number_of(widget, name, default=0):
    found = prop(widget, name)
    return int(found.findtext("number")) if found is not None else default


def geometry(widget):
    rect = prop(widget, "geometry").find("rect")
    return [int(rect.findtext(k)) for k in ("x", "y", "width", "height")]


def font_style(widget):
    font = prop(widget, "font")
    if font is None:
        return False, False
    font = font.find("font")
    return font.findtext("bold") == "true", font.findtext("italic") == "true"


def colour(widget):
    """The label's own text colour as 0x00BBGGRR (a COLORREF), or -1."""
    palette = prop(widget, "palette")
    if palette is None:
        return -1
    colour = palette.find("./palette/active/colorrole[@role='WindowText']/brush/color")
    red, green, blue = (int(colour.findtext(k)) for k in ("red", "green", "blue"))
    return blue << 16 | green << 8 | red


def main(source, output):
    root = ElementTree.parse(source).getroot()
    form = root.find("widget")
    form_class = root.findtext("class")
    tab_stops = [t.text for t in root.findall("./tabstops/tabstop")]
    headers = sorted({c.findtext("header") for c in root.findall("./customwidgets/customwidget")})
    controls = form.findall("widget")
    left, top = number_of(form, "Left"), number_of(form, "Top")
    width, height = geometry(form)[2:]

    rows = []
    for control in controls:
        name = control.get("name")
        bold, italic = font_style(control)
        x, y, w, h = geometry(control)
        rows.append(
            "        {TControlKind::%s, %s, %d, %d, %d, %d, %s, %s, %s, %d, %s, %s, %d, %d},"
            % (KINDS[control.get("class").split("::")[-1]], cpp_string(name), x, y, w, h, cpp_string(text_of(control, "text")),
               cpp_string(text_of(control, "accessibleName")), cpp_string(text_of(control, "accessibleDescription")),
               number_of(control, "FontHeight"), str(bold).lower(), str(italic).lower(), colour(control),
               tab_stops.index(name) if name in tab_stops else -1))
    members = "\n".join(f"    {c.get('class')} *{c.get('name')} = nullptr;" for c in controls)
    finds = "\n".join(f"        {c.get('name')} = form->Find<{c.get('class')}>({cpp_string(c.get('name'))});"
                      for c in controls)
    includes = "\n".join(f'#include "{h}"' for h in headers)
    text = f"""// Made from {source.split('/')[-1]} by ui_to_layout.py when building; not to be edited.
#pragma once

{includes}

namespace marvolin::Ui {{
class {form_class} {{
public:
{members}

    // The table the form is built from (and the tests read).
    static const TFormLayout &Layout()
    {{
        static const TControlLayout controls[] = {{
{chr(10).join(rows)}
        }};
        static const TFormLayout layout{{{cpp_string(form_class)}, {cpp_string(text_of(form, "windowTitle"))},
                                        {left}, {top}, {width}, {height},
                                        {number_of(form, "FontHeight")}, controls, std::size(controls)}};
        return layout;
    }}

    void setupUi(TForm *form)
    {{
        form->Build(Layout());
{finds}
    }}
}};
}} // namespace marvolin::Ui
"""
    with open(output, "w", encoding="utf-8") as out:
        out.write(text)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
