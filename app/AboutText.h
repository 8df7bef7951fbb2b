// The text of Help > About: the program's version, the versions of Qt and
// VTK it runs with, and the licence.
#pragma once

#include <QString>

namespace velmora::app {

QString aboutText();

} // namespace velmora::app
