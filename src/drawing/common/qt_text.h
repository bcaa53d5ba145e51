// The engine's texts (UTF-8 in std::string) as the window's QString.
#pragma once

#include <string_view>

#include <QString>

namespace kelvara::drawing::common {

inline QString qtext(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace kelvara::drawing::common
