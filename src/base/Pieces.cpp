/*
 * Cuts long message text into fixed-size pieces joined by the part separator, and splits a joined
 * text back into its non-empty pieces.
 */
#include "base/Pieces.h"

#include "base/TextCoding.h"

QString CutIntoPieces(const QString& text, qsizetype pieceSize) {
    if (text.size() <= pieceSize || pieceSize <= 0)
        return text;
    // Separators are removed before the check because the separator itself is not in the GSM
    // alphabet and would make any joined text look unfit.
    if (!FitsGsmAlphabet(QString(text).remove(PartSeparator)))
        return text;
    QStringList pieces;
    for (qsizetype at = 0; at < text.size(); at += pieceSize)
        pieces.append(text.mid(at, pieceSize));
    return pieces.join(PartSeparator);
}

QStringList QueuedPieces(const QString& joined) {
    return joined.split(PartSeparator, Qt::SkipEmptyParts);
}
