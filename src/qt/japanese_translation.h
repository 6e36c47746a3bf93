#pragma once
// The window speaks Japanese whatever the user's locale; Qt's own dialogs (the file dialogs, the
// colour dialog, the question before a file is replaced) are made to speak it too.

namespace kestrova {

/// Installs Qt's Japanese translation in the running application. False when it is not
/// installed on this system, and the dialogs then keep Qt's own English.
bool installJapaneseTranslation();

}  // namespace kestrova
