#pragma once

namespace varko {

class BinaryFile;

// Copies every byte of `from` to the same position of `to`, block by block. A failure raises
// its RunError, as the byte-wise reads and writes would.
void copyFile(BinaryFile& from, BinaryFile& to);

}  // namespace varko
