/*
 * Splits a command's arguments into options and positional arguments against a list of ToolOption.
 * It keeps the last value of each option in one map and every value, in order, in another. parse()
 * first clears all earlier results, so one ToolArgs can be reused, and it stops at the first bad
 * option with error() set.
 */
#include "ToolArgs.h"

namespace {

const ToolOption* findOption(const QList<ToolOption>& options, const QString& name)
{
    for (const ToolOption& option : options)
        if (option.name == name)
            return &option;
    return nullptr;
}

} // namespace

bool ToolArgs::parse(const QStringList& args, const QList<ToolOption>& options)
{
    m_values.clear();
    m_every.clear();
    m_positional.clear();
    m_error.clear();
    bool optionsEnded = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // Anything not starting with "--" is positional, so a single-dash "-x" or a lone "-" is
        // never treated as an option.
        if (optionsEnded || !arg.startsWith(QLatin1String("--")) || arg == QLatin1String("-")) {
            m_positional << arg;
            continue;
        }
        if (arg == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        QString name = arg.mid(2);
        QString value;
        bool hasValue = false;
        if (const qsizetype eq = name.indexOf(u'='); eq >= 0) {
            value = name.mid(eq + 1);
            name.truncate(eq);
            hasValue = true;
        }
        const ToolOption* option = findOption(options, name);
        if (!option) {
            m_error = QStringLiteral("unknown option \"--%1\"").arg(name);
            return false;
        }
        if (option->valueName.isEmpty()) {
            if (hasValue) {
                m_error = QStringLiteral("\"--%1\" takes no value").arg(name);
                return false;
            }
        } else if (!hasValue) {
            if (i + 1 >= args.size()) {
                m_error = QStringLiteral("\"--%1\" needs a value (%2)").arg(name, option->valueName);
                return false;
            }
            // The next argument becomes the value whatever it looks like, so "--out --all" gives
            // --out the value "--all".
            value = args[++i];
        }
        // A switch is stored with an empty value, and isSet() tests only presence, so the switch
        // still counts as set.
        m_values.insert(name, value);
        m_every[name].append(value);
    }
    return true;
}
