#include "shell/QenEngineUnit.h"

namespace qen {

TForm1* Form1 = nullptr;

}  // namespace qen
