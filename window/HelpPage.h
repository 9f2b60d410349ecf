// The help page of the window: the fluid data's sections, and what the
// window adds of its own (the keys each column takes and how to work).
#pragma once

#include "FormNas.h"

// Returns the whole help page, HTML in UTF-8.
String HelpPage(TFormNas &Form);

// Returns, in words, the keys that the filter of a grid column lets through.
String AdmittedKeys(TFormNas &Form, int column);
