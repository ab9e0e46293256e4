/*
 * Finds column indexes by header title, comparing each title with its surrounding blanks trimmed,
 * and returns the first match. It also reads a row's field by index; any out-of-range column gives
 * an empty view.
 */
#include "import/CsvColumns.h"

int CsvColumns::index(QStringView title, Qt::CaseSensitivity sensitivity) const
{
    for (std::size_t i = 0; i < titles_.size(); ++i)
        if (QStringView(titles_[i]).trimmed().compare(title, sensitivity) == 0)
            return int(i);
    return -1;
}

int CsvColumns::indexStartingWith(QStringView prefix) const
{
    // Prefix matching ignores case, unlike index() by default.
    for (std::size_t i = 0; i < titles_.size(); ++i)
        if (QStringView(titles_[i]).trimmed().startsWith(prefix, Qt::CaseInsensitive))
            return int(i);
    return -1;
}

QStringView CsvColumns::field(const std::vector<QString> &fields, int column)
{
    if (column < 0 || std::size_t(column) >= fields.size())
        return {};
    return fields[std::size_t(column)];
}
