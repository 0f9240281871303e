#pragma once

#include <QString>

// Whether the file system can hold name as one folder name and give it back unchanged.
bool fileSystemKeepsName(const QString &name);

// Whether Windows can hold name as one folder name and give it back unchanged: none of
// <>:"/\|?* or a control character, no trailing dot or blank (Windows drops them), no
// device name. Its own rule on every system, so that a workspace shared with Windows can be checked.
bool windowsKeepsFolderName(const QString &name);

// Whether Windows keeps name for a device: the part before the first dot, in any case
// ("nul.txt", "Com1"), is CON, PRN, AUX, NUL, COM0-9 or LPT0-9, the last digit also as
// the superscripts 1, 2 and 3 ("COM¹").
bool isWindowsDeviceName(const QString &name);
