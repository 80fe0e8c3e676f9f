#pragma once

namespace engine::platform {

// Called after the game wrote files it wants kept (the progress store's commit). On the
// desktop the file system already keeps them. In the browser the data directory is a
// copy in memory of the page's IndexedDB storage; this copies it back there (one copy
// at a time, another right after when more was written meanwhile). When the browser
// refuses (private mode, a full quota) the page says that progress will not be kept.
void keepFiles();

} // namespace engine::platform
