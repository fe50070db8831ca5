#pragma once

#include <QObject>
#include <QString>

class QComboBox;
class QFont;
class QGroupBox;
class QListWidget;
class QWidget;

// The "Sector list" frame of the scanners: Combo1 holds the file names of the lists
// folder, List1 the symbols of the chosen one. A list that cannot be read leaves List1
// empty and says why through the dialogs. Combo1 follows the lists folder (ListChoices).
class SectorListBox : public QObject {
    Q_OBJECT
public:
    SectorListBox(QComboBox* combo, QListWidget* list, QObject* parent = nullptr);

    // Fills Combo1 from the lists folder and loads the first list.
    void fill();
    // Puts `fileName` ("Tech.txt") into Combo1 and loads it into List1.
    void choose(const QString& fileName);
    // The entries of List1.
    QStringList symbols() const;

private:
    void load(const QString& fileName);

    QComboBox* m_combo;
    QListWidget* m_list;
};

// The scanners' "Sector list" frame: Combo1 above List1, in a group box of `parent`.
struct SectorFrame {
    QGroupBox* frame;
    QComboBox* combo;
    QListWidget* list;
};
SectorFrame makeSectorFrame(QWidget* parent);

// The system's fixed-pitch font, for result lists whose lines line up.
QFont fixedPitchFont();
