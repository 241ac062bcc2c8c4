#pragma once
// The one list of record tags. The store's arrays, the reader's dispatch, the writer's order and
// the count panel are all made from it, so no tag can be missing from one of them.
//
// X(TAG, Element, WRITER, PANEL): a tag with an array of its own, in store order. TAG is also the
// tag's four characters. WRITER is the array's place in the writer's order (the unknown array
// comes last, after every tagged one; INFO has no place of its own: each topic's responses follow
// its DIAL record). PANEL is the index of the count label that shows the array's count (43 is the
// unknown count, 44 the Total). The unknown array (records of any other tag) stands between INFO
// and CNTC in store order.

// The writer's place of INFO: written with its topics, not by itself.
#define VORNIK_WITH_TOPIC (-1)

#define VORNIK_TAGGED_ARRAYS_BEFORE_UNKNOWN(X)                                           \
    X(TES3, TES3Record, 0, 41) X(GMST, GMSTRecord, 1, 17) X(GLOB, GLOBRecord, 2, 16)     \
    X(CLAS, CLASRecord, 3, 8) X(FACT, FACTRecord, 4, 15) X(RACE, RACERecord, 5, 31)      \
    X(SOUN, SOUNRecord, 6, 37) X(SKIL, SKILRecord, 7, 35) X(MGEF, MGEFRecord, 8, 26)     \
    X(SCPT, SCPTRecord, 9, 34) X(REGN, REGNRecord, 10, 32) X(BSGN, BSGNRecord, 11, 6)    \
    X(LTEX, LTEXRecord, 12, 25) X(STAT, STATRecord, 13, 39) X(DOOR, DOORRecord, 14, 13)  \
    X(MISC, MISCRecord, 15, 27) X(WEAP, WEAPRecord, 16, 42) X(CONT, CONTRecord, 17, 10)  \
    X(ENCH, ENCHRecord, 19, 14) X(SPEL, SPELRecord, 18, 38) X(BODY, BODYRecord, 20, 4)   \
    X(LIGH, LIGHRecord, 21, 23) X(ARMO, ARMORecord, 22, 3) X(CLOT, CLOTRecord, 23, 9)    \
    X(REPA, REPARecord, 24, 33) X(ACTI, ACTIRecord, 25, 0) X(APPA, APPARecord, 26, 2)    \
    X(LOCK, LOCKRecord, 27, 24) X(PROB, PROBRecord, 28, 30) X(INGR, INGRRecord, 29, 19)  \
    X(BOOK, BOOKRecord, 30, 5) X(ALCH, ALCHRecord, 31, 1) X(LEVI, LEVIRecord, 32, 22)    \
    X(LEVC, LEVCRecord, 33, 21) X(LAND, RawRecord, 39, 20) X(PGRD, PGRDRecord, 40, 29)   \
    X(SNDG, SNDGRecord, 34, 36) X(SSCR, SSCRRecord, 35, 40) X(NPC_, NPC_Record, 36, 28)  \
    X(CREA, CREARecord, 37, 11) X(CELL, CELLRecord, 38, 7) X(DIAL, DIALRecord, 41, 12)   \
    X(INFO, INFORecord, VORNIK_WITH_TOPIC, 18)

// The record tags that occur only in savegames, kept undecoded.
#define VORNIK_SAVEGAME_ARRAYS(X)                                                     \
    X(CNTC, RawRecord, 42, 45) X(CREC, RawRecord, 43, 46) X(FMAP, RawRecord, 44, 47)  \
    X(GAME, RawRecord, 45, 48) X(JOUR, RawRecord, 46, 49) X(KLST, RawRecord, 47, 50)  \
    X(NPCC, RawRecord, 48, 51) X(PCDT, RawRecord, 49, 52) X(QUES, RawRecord, 50, 53)  \
    X(REFR, RawRecord, 51, 54) X(SPLM, RawRecord, 52, 55) X(STLN, RawRecord, 53, 56)

#define VORNIK_TAGGED_ARRAYS(X) VORNIK_TAGGED_ARRAYS_BEFORE_UNKNOWN(X) VORNIK_SAVEGAME_ARRAYS(X)
