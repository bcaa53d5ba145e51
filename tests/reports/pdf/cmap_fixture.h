// A glyph-to-character map in the shape Qt's PDF engine writes it, around
// the given mapping blocks, for the tests of its mending.
#pragma once

#include <string>

namespace kelvara::reports::pdf::testing {

inline std::string cmap_of(const std::string& ranges) {
    return "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
           "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
           "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n1 begincodespacerange\n<0000> <FFFF>\n"
           "endcodespacerange\n" +
           ranges + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

}  // namespace kelvara::reports::pdf::testing
