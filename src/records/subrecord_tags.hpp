#pragma once
// Every subrecord tag the record families know, declared once. Included by the families' sources
// and by the tools that pick a field by its tag, never by a header (TEXT is also a macro of the
// Windows headers, which no source here includes).

#include "format/bytes.hpp"

namespace vornik::subrecords {

// Identity, texts and names.
inline constexpr Tag NAME = fourcc("NAME"), FNAM = fourcc("FNAM"), MODL = fourcc("MODL"), SCRI = fourcc("SCRI"),
                     ITEX = fourcc("ITEX"), TEXT = fourcc("TEXT"), DESC = fourcc("DESC"), ENAM = fourcc("ENAM"),
                     INAM = fourcc("INAM"), PNAM = fourcc("PNAM"), NNAM = fourcc("NNAM"), ONAM = fourcc("ONAM"),
                     ANAM = fourcc("ANAM"), BNAM = fourcc("BNAM"), CNAM = fourcc("CNAM"), DNAM = fourcc("DNAM"),
                     KNAM = fourcc("KNAM"), RNAM = fourcc("RNAM"), SNAM = fourcc("SNAM"), TNAM = fourcc("TNAM"),
                     UNAM = fourcc("UNAM"), WNAM = fourcc("WNAM"), XSOL = fourcc("XSOL"), RGNN = fourcc("RGNN"),
                     STRV = fourcc("STRV"), MAST = fourcc("MAST"), PTEX = fourcc("PTEX");
// Values and data blocks.
inline constexpr Tag DATA = fourcc("DATA"), INDX = fourcc("INDX"), INTV = fourcc("INTV"), FLTV = fourcc("FLTV"),
                     FLAG = fourcc("FLAG"), DELE = fourcc("DELE"), XSCL = fourcc("XSCL"), XIDX = fourcc("XIDX"),
                     XCHG = fourcc("XCHG"), CNDT = fourcc("CNDT"), HEDR = fourcc("HEDR"), GMDT = fourcc("GMDT"),
                     SCRD = fourcc("SCRD"), SCRS = fourcc("SCRS"), CLDT = fourcc("CLDT"), FADT = fourcc("FADT"),
                     RADT = fourcc("RADT"), SKDT = fourcc("SKDT"), MEDT = fourcc("MEDT"), SPDT = fourcc("SPDT"),
                     ENDT = fourcc("ENDT"), ALDT = fourcc("ALDT"), IRDT = fourcc("IRDT"), WPDT = fourcc("WPDT"),
                     AODT = fourcc("AODT"), CTDT = fourcc("CTDT"), BKDT = fourcc("BKDT"), MCDT = fourcc("MCDT"),
                     LHDT = fourcc("LHDT"), AADT = fourcc("AADT"), LKDT = fourcc("LKDT"), PBDT = fourcc("PBDT"),
                     RIDT = fourcc("RIDT"), BYDT = fourcc("BYDT"), NPDT = fourcc("NPDT"), AIDT = fourcc("AIDT"),
                     WEAT = fourcc("WEAT");
// Magic effects' sounds and visuals.
inline constexpr Tag BSND = fourcc("BSND"), CSND = fourcc("CSND"), HSND = fourcc("HSND"), ASND = fourcc("ASND"),
                     CVFX = fourcc("CVFX"), BVFX = fourcc("BVFX"), HVFX = fourcc("HVFX"), AVFX = fourcc("AVFX");
// Actors: inventory, spells, AI packages, travel destinations.
inline constexpr Tag NPCO = fourcc("NPCO"), NPCS = fourcc("NPCS"), AI_W = fourcc("AI_W"), AI_T = fourcc("AI_T"),
                     AI_F = fourcc("AI_F"), AI_E = fourcc("AI_E"), AI_A = fourcc("AI_A"), DODT = fourcc("DODT");
// Dialogue.
inline constexpr Tag QSTN = fourcc("QSTN"), QSTF = fourcc("QSTF"), QSTR = fourcc("QSTR"), ACDT = fourcc("ACDT"),
                     SCVR = fourcc("SCVR");
// Scripts.
inline constexpr Tag SCHD = fourcc("SCHD"), SCDT = fourcc("SCDT"), SCTX = fourcc("SCTX"), SLSD = fourcc("SLSD"),
                     SLFD = fourcc("SLFD"), SLCS = fourcc("SLCS");
// Cells, their references and path grids.
inline constexpr Tag NAM0 = fourcc("NAM0"), NAM5 = fourcc("NAM5"), NAM8 = fourcc("NAM8"), NAM9 = fourcc("NAM9"),
                     WHGT = fourcc("WHGT"), AMBI = fourcc("AMBI"), MPCD = fourcc("MPCD"), MPNT = fourcc("MPNT"),
                     FRMR = fourcc("FRMR"), MVRF = fourcc("MVRF"), ZNAM = fourcc("ZNAM"), PGRP = fourcc("PGRP"),
                     PGRC = fourcc("PGRC");
// What a savegame adds to a reference, kept whole.
inline constexpr Tag LVCR = fourcc("LVCR"), ACSC = fourcc("ACSC"), ACSL = fourcc("ACSL"), CREC = fourcc("CREC"),
                     CRED = fourcc("CRED"), CHRD = fourcc("CHRD"), STPR = fourcc("STPR"), ACTN = fourcc("ACTN"),
                     MNAM = fourcc("MNAM"), ANIS = fourcc("ANIS"), LSTN = fourcc("LSTN"), ND3D = fourcc("ND3D"),
                     CSTN = fourcc("CSTN"), TGTN = fourcc("TGTN"), CSHN = fourcc("CSHN"), FGTN = fourcc("FGTN"),
                     LSHN = fourcc("LSHN");

}  // namespace vornik::subrecords
