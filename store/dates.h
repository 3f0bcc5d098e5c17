#pragma once
#include <QString>

namespace velmora {

// Rewrites a day/month/year date as dd/mm/yy (7/3/83 and 07/03/1983 both give
// 07/03/83). A text that does not read as a real date is returned unchanged.
QString normalizeDate(const QString& text);

}  // namespace velmora
