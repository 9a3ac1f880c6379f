// A small well-formedness check for the XML this project writes (SVG), so
// the tests need no XML library.
#pragma once

#include <string>
#include <vector>

// "" if `text` is well-formed: an optional declaration, then one root
// element; tags balanced and nested, names valid, attributes quoted and not
// repeated, '<' and '&' only as markup or entities. Otherwise a description
// of the first fault with its byte offset. Comments are allowed; DOCTYPE,
// CDATA and processing instructions after the declaration are not (this
// project writes none).
std::string XmlFault(const std::string& text);

// The value of attribute `name` in the start tag `tag`, "" if it has none.
std::string XmlAttribute(const std::string& tag, const std::string& name);

// One <text> element of an SVG: its content with the entities decoded, and
// the id of the innermost element around it that has one ("" if none).
struct SvgText {
    std::string group;
    std::string text;
};

// The <text> elements of well-formed `svg` in document order. Text elements
// hold no markup in this project's pictures.
std::vector<SvgText> SvgTexts(const std::string& svg);

// The contents of the <text> elements directly or deeper in the element
// with `id`, in order.
std::vector<std::string> SvgTextsIn(const std::string& svg, const std::string& id);
