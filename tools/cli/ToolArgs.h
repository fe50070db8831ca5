#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// One option of a tarnbeck-tools command: "--name" alone (a switch) or "--name VALUE"
// (also "--name=VALUE") when valueName is not empty.
struct ToolOption {
    QString name;      // without the dashes
    QString valueName; // empty for a switch
    QString help;
};

// The arguments of one command after its name: options anywhere, the rest positional.
// "--" ends the options. An option given twice keeps its last value for value(); values()
// has them all.
class ToolArgs {
public:
    // False, with error() saying why, for an unknown option or a missing value.
    bool parse(const QStringList& args, const QList<ToolOption>& options);

    bool isSet(const QString& name) const { return m_values.contains(name); }
    QString value(const QString& name, const QString& fallback = QString()) const
    {
        return m_values.value(name, fallback);
    }
    // Every value of an option given more than once, in order.
    QStringList values(const QString& name) const { return m_every.value(name); }
    const QStringList& positional() const { return m_positional; }
    const QString& error() const { return m_error; }

private:
    QMap<QString, QString> m_values;
    QMap<QString, QStringList> m_every;
    QStringList m_positional;
    QString m_error;
};
