#pragma once

class FileBuffer;
class SignalTable;

// Reads a signal-definitions record into the signal table.
class SignalDefinitionsSection
{
public:
    SignalDefinitionsSection(FileBuffer *buffer, SignalTable *table);

    // 0, or -20 when a field is cut short, a count or length exceeds what the file holds, or a
    // member names a source signal that was not defined before it.
    int Read();

private:
    FileBuffer *m_buffer;
    SignalTable *m_table;
};
