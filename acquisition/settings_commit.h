#pragma once

class GrabberDriver;
class ImageOptionsModel;
class Platform;
struct AcquisitionSettings;
struct ImageOptionsMemory;

// What the Image options dialog's OK does before the dialog closes: writes the geometry
// and format of the dialog into the settings, sends the input type and the luma low-pass
// choice to grabber 1 (followed by the driver error check, which ends the program on an
// error), and remembers the dialog's state for its next opening. The colour system is not
// touched, and no geometry reaches a board here; live start sends it.
void CommitImageOptions(const ImageOptionsModel& dialog, AcquisitionSettings& settings,
                        ImageOptionsMemory& memory, GrabberDriver& driver, Platform& platform);
