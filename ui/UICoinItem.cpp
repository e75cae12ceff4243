#include "ui/UICoinItem.h"
