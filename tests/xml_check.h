// A small well-formedness check for the XML this project writes (SVG), so
// the tests need no XML library.
#pragma once

#include <string>

// "" if `text` is well-formed: an optional declaration, then one root
// element; tags balanced and nested, names valid, attributes quoted and not
// repeated, '<' and '&' only as markup or entities. Otherwise a description
// of the first fault with its byte offset. Comments are allowed; DOCTYPE,
// CDATA and processing instructions after the declaration are not (this
// project writes none).
std::string XmlFault(const std::string& text);
