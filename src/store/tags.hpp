#pragma once
// The one list of record tags. The store's arrays, the reader's dispatch, the writer's order and
// the count panel are all made from it, so no tag can be missing from one of them.
//
// X(TAG, Element): a tag with an array of its own, in store order. TAG is also the tag's four
// characters. The unknown array (records of any other tag) stands between INFO and CNTC.

#define VORNIK_TAGGED_ARRAYS_BEFORE_UNKNOWN(X)                                                      \
    X(TES3, TES3Record) X(GMST, GMSTRecord) X(GLOB, GLOBRecord) X(CLAS, CLASRecord)                \
    X(FACT, FACTRecord) X(RACE, RACERecord) X(SOUN, SOUNRecord) X(SKIL, SKILRecord)                \
    X(MGEF, MGEFRecord) X(SCPT, SCPTRecord) X(REGN, REGNRecord) X(BSGN, BSGNRecord)                \
    X(LTEX, LTEXRecord) X(STAT, STATRecord) X(DOOR, DOORRecord) X(MISC, MISCRecord)                \
    X(WEAP, WEAPRecord) X(CONT, CONTRecord) X(ENCH, ENCHRecord) X(SPEL, SPELRecord)                \
    X(BODY, BODYRecord) X(LIGH, LIGHRecord) X(ARMO, ARMORecord) X(CLOT, CLOTRecord)                \
    X(REPA, REPARecord) X(ACTI, ACTIRecord) X(APPA, APPARecord) X(LOCK, LOCKRecord)                \
    X(PROB, PROBRecord) X(INGR, INGRRecord) X(BOOK, BOOKRecord) X(ALCH, ALCHRecord)                \
    X(LEVI, LEVIRecord) X(LEVC, LEVCRecord) X(LAND, RawRecord) X(PGRD, PGRDRecord)                 \
    X(SNDG, SNDGRecord) X(SSCR, SSCRRecord) X(NPC_, NPC_Record) X(CREA, CREARecord)                \
    X(CELL, CELLRecord) X(DIAL, DIALRecord) X(INFO, INFORecord)

// The record tags that occur only in savegames, kept undecoded.
#define VORNIK_SAVEGAME_ARRAYS(X)                                                                    \
    X(CNTC, RawRecord) X(CREC, RawRecord) X(FMAP, RawRecord) X(GAME, RawRecord)                    \
    X(JOUR, RawRecord) X(KLST, RawRecord) X(NPCC, RawRecord) X(PCDT, RawRecord)                    \
    X(QUES, RawRecord) X(REFR, RawRecord) X(SPLM, RawRecord) X(STLN, RawRecord)

#define VORNIK_TAGGED_ARRAYS(X) VORNIK_TAGGED_ARRAYS_BEFORE_UNKNOWN(X) VORNIK_SAVEGAME_ARRAYS(X)
