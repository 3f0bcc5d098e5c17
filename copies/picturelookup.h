#pragma once
// Finding a dog's picture when the data came from another computer: the path
// stored for the dog may name a folder that is not here ("C:\Criadero\Fotos\rex.jpg"),
// while the picture itself was brought along into the data folder.
#include <QString>

namespace velmora {

// "<data folder>/Fotos": where restored pictures go.
QString picturesFolder(const QString& dataFolder);

// The last part of a stored path, after the last "/" or "\".
QString pictureFileName(const QString& storedPath);

// The file to open for a stored picture path: the path itself when the file
// is there; otherwise a file of the same name (letter case ignored, an exact
// match first) in "<data folder>/Fotos", then in the data folder itself.
// Empty when the dog has no picture or none is found. The stored path is
// never changed by looking.
QString locatePicture(const QString& dataFolder, const QString& storedPath);

}  // namespace velmora
