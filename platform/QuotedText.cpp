#include "QuotedText.h"

namespace {

// A CSV field without its quotes: a quote opens or closes a quoted run, and "" within
// one is a quote.
QString unquoteCsv(QStringView field)
{
    QString out;
    out.reserve(field.size());
    bool quoted = false;
    for (qsizetype i = 0; i < field.size(); ++i) {
        const QChar c = field[i];
        if (c != u'"')
            out += c;
        else if (quoted && i + 1 < field.size() && field[i + 1] == u'"')
            out += field[++i];
        else
            quoted = !quoted;
    }
    return out;
}

} // namespace

qsizetype indexOfUnquoted(QStringView text, QStringView chars, QuoteRule rule, qsizetype from)
{
    // Under the CSV rule "" inside quotes closes and opens again, so a plain toggle
    // tells every character's side.
    bool quoted = false;
    for (qsizetype i = from < 0 ? 0 : from; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (rule == QuoteRule::Pattern && c == u'\\')
            ++i;
        else if (chars.contains(c))
            return i;
    }
    return -1;
}

QStringList splitUnquoted(const QString& text, QChar separator, QuoteRule rule)
{
    QStringList fields;
    const QStringView view(text);
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = indexOfUnquoted(view, QStringView(&separator, 1), rule, start);
        const QStringView field = view.mid(start, end < 0 ? view.size() - start : end - start);
        fields << (rule == QuoteRule::Csv ? unquoteCsv(field) : field.toString());
        if (end < 0)
            return fields;
        start = end + 1;
    }
}
