#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

// How deep a property list's text nests, found without building it: libplist builds the whole tree of a
// file, frees it recursively and reads a binary one recursively, so a file nested some hundred thousand
// levels deep would run the stack out before any check on the built tree could refuse it.
//
// XML: the depth of the elements (<plist>, each <array> and <dict>, the leaf), with comments, CDATA
// sections, processing instructions and the document type skipped; a bound, not a parse: a text that is
// not a plist may pass, and the parse refuses it. Binary: the longest chain of arrays and dictionaries that
// reference one another from the top object; a reference loop, references that cannot be followed, or a
// tree that would hold more nodes than the file has bytes (a shared container is copied at every
// reference), or whose strings and data would come to many times the file's bytes, are refused as well.
// Either form is refused when a string holds a NUL: libplist aborts the process on reading one.
class PlistDepth {
public:
    // Whether the text's arrays and dictionaries nest at most `maxContainers` deep.
    static bool within(std::string_view data, int maxContainers);

private:
    static bool xmlWithin(std::string_view xml, int maxElements);
    static bool binaryWithin(std::string_view data, int maxContainers);
};

} // namespace platform
