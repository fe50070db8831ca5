/*
 * Argument handling shared by the list-mining commands: resolving and reading the LIST argument,
 * optionally opening the quote index, and reading whole-number options. Each helper returns false
 * with status already set to the exit code the command should return.
 */
#include "MiningCommandSupport.h"

#include "BackTest.h"
#include "ToolLists.h"

#include <QFileInfo>

bool readCommandList(ToolRun& run, QStringList& symbols, QString& listFile, int& status)
{
    const QString path = resolveListPath(run.folders().lists, run.args().positional().first());
    QString error;
    if (!readSymbolList(path, symbols, &error)) {
        status = run.dataError(error);
        return false;
    }
    // listFile keeps only the file name, so a path like dir/Tech.txt gives Tech.txt.
    listFile = QFileInfo(path).fileName();
    return true;
}

bool readCommandListAndQuotes(ToolRun& run, QStringList& symbols, int& status)
{
    QString listFile;
    if (!readCommandList(run, symbols, listFile, status))
        return false;
    if (!run.openQuoteIndex()) {
        status = int(ToolExit::DataError);
        return false;
    }
    return true;
}

bool wholeOption(ToolRun& run, const QString& name, int fallback, int& value, int& status)
{
    // value takes the fallback first, so it holds the default even when the given text is
    // rejected.
    value = fallback;
    if (!run.args().isSet(name))
        return true;
    const QString text = run.args().value(name).trimmed();
    bool ok = false;
    // The text is checked as a double, so "2.5" passes here and wholeNumberOf decides the whole
    // value it gives.
    text.toDouble(&ok);
    if (!ok) {
        status = run.usageError(QStringLiteral("\"--%1\" needs a number, not \"%2\"").arg(name, text));
        return false;
    }
    value = wholeNumberOf(text);
    return true;
}
