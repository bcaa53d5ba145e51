// Notes the special analyses add to their results.
#pragma once

namespace kelvara::core::special {

// Set when the loads along the pile are those the last load case's length
// sweep left behind at its last trial length, carried to the full mesh.
inline constexpr const char* RESIDUAL_LOAD_NOTE =
    "Loads along the pile are those of the last length tried by the top-deflection-against-length sweep of the "
    "last load case, applied node by node to the full-length pile.";

}  // namespace kelvara::core::special
