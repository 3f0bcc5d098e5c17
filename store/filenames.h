#pragma once
// The names of the data files, all in the data folder "Perros".
#include <QString>
#include <QStringList>

namespace velmora {

inline const QString kDataFolderName = QStringLiteral("Perros");
inline const QString kDogsFile = QStringLiteral("Perros.dat");
inline const QString kPedigreeFile = QStringLiteral("Pedigree.dat");
inline const QString kPlannedLittersFile = QStringLiteral("Criasplanificadas.dat");
inline const QString kBornLittersFile = QStringLiteral("Criasnacidas.dat");
inline const QString kNotebookFile = QStringLiteral("Expo.dat");
inline const QString kKennelFile = QStringLiteral("Criadero.dat");
inline const QString kHealthFile = QStringLiteral("Salud.dat");
inline const QString kSeasonsFile = QStringLiteral("Celos.dat");
inline const QString kPuppiesFile = QStringLiteral("Cachorros.dat");
inline const QString kImportsFile = QStringLiteral("Importaciones.dat");
inline const QString kRulesFile = QStringLiteral("Reglamento.dat");

// The journal of a restore under way (see copies/restore.h): while it is in
// the data folder the restore is to be finished or undone.
inline const QString kRestoreJournal = QStringLiteral(".velmora-restauracion");

// Every data file, in the order the program's windows come.
inline const QStringList kDataFiles = {kDogsFile, kPedigreeFile, kPlannedLittersFile, kBornLittersFile,
                                       kNotebookFile, kKennelFile, kHealthFile, kSeasonsFile, kPuppiesFile, kImportsFile, kRulesFile};

}  // namespace velmora
