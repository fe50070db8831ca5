// Feeds arbitrary bytes to the symbol list reader as the content of a list file: 8-bit
// text cut into lines, each line into fields, each field into label and symbol, the
// way readListFile reads a file (without the file). Each entry is then written back
// the way the program writes it and read again.

#include "FuzzSupport.h"
#include "ListFile.h"
#include "TextFile.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace {

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

void checkField(const QString& field)
{
    fuzzCheck(!field.isEmpty(), "empty fields are left out");
    fuzzCheck(!field.contains(u'\r') && !field.contains(u'\n'), "a field lies within its line");

    const ListEntry entry = parseListEntry(field);
    fuzzCheck(entry.symbol == entry.symbol.trimmed(), "a symbol is trimmed");
    fuzzCheck(entry.label.isEmpty() || entry.label.endsWith(u':'), "a label ends with its colon");
    if (entry.symbol.isEmpty() || entry.symbol.contains(u'"'))
        return;   // nothing to keep, or a quote that the written form leaves out

    // Written back and read again, the entry holds the same symbol.
    const QStringList again = splitListFields(entry.line());
    fuzzCheck(again.size() == 1, "a written entry reads as one field");
    fuzzCheck(parseListEntry(again[0]).symbol == entry.symbol, "a written entry keeps its symbol");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QString& line : TextFile::splitLines(text)) {
        const QStringList fields = splitListFields(line);
        for (const QString& field : fields) {
            fuzzCheck(!isBlank(field[0]) || line.contains(u'"'), "leading blanks are skipped");
            checkField(field);
        }
        isPlaceholder(line);
    }
    return 0;
}
