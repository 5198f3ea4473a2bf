/*
 * Walks a packet from word 2, behind the header, taking each message's length from its first word
 * and emitting that many words.
 */
#include "probe/transport/MessageDispatcherWorker.h"

#include "foundation/messages/ReturnMessages.h"

namespace {
// Messages end by word 510: word 511 is the packet sum and never a message word.
constexpr int LastMessageWord = 510;
constexpr quint32 MessagePassedEndOfPacket = 0x80020C04;
}

MessageDispatcherWorker::MessageDispatcherWorker(QObject *parent) : QObject(parent)
{
    RegisterPacketType();
    RegisterMessageType();
}

void MessageDispatcherWorker::Packet(PacketType packet)
{
    // An empty packet gives -1 here, so the loop does not run.
    const int last = qMin(LastMessageWord, packet.size() - 1);
    int position = 2;
    while (position <= last) {
        const int length = MessageDecoder::LengthOfWord(packet.at(position));
        // Ends the walk; a length of 0 would otherwise leave the position where it is for ever.
        if (length < 2)
            return;
        // Four words at position 508 would end at 511, past the limit, so nothing of that message
        // is emitted.
        if (position + length - 1 > last) {
            emit Log(ReturnMessages::instance()->GetMessageWithId(MessagePassedEndOfPacket), 2, false);
            return;
        }
        emit Message(packet.mid(position, length));
        position += length;
    }
}
