* BENCH68K.ASM - the machine benchmark: a student-style workload for the 68000.
*
* Fill and bubble-sort 256 words, sum loops, memory-to-memory copies (longs and
* bytes), BSR/RTS calls with MOVEM save and restore, and a string upper-casing
* loop. Map BENCH68K.MEM, load the linked S28 file, start at PC = 001000 in
* supervisor mode (SR = 2700); the program sets its own stack pointer (A7 =
* 03FE00) and ends in STOP #$2700 at DONE. Code 001000-0012FF, data
* 002000-002DFF, stack just below 03FE00 (under 64 bytes); nothing else is
* touched, and nothing relies on memory reading as zero.
*
* Parameters, patched into memory before the run:
*   001004.L  ITERS   outer iterations                            (100)
*   001008.L  KMASK   kernels: bit 0 fill and bubble sort, bit 1 sum loop,
*                     bit 2 memory copy, bit 3 BSR/RTS calls, bit 4 string
*                     upper-casing                                ($1F)
* Results, read after the run:
*   00100C.L  RESULT  checksum of all kernels
*   001010.L  COUNT   outer iterations completed
* With 100 iterations RESULT is 6E7D2055 and COUNT 00000064 (about 32.9
* million instructions); with 1000, B1D2E9D2 and 000003E8 (about 329 million).

ARRAY   EQU     $2000           ; 256 words to sort (512 bytes)
BUF     EQU     $2400           ; copy destination 1 (512 bytes)
BUF2    EQU     $2600           ; copy destination 2 (512 bytes)
SBUF    EQU     $2800           ; string buffer (128 bytes)
STACK   EQU     $3FE00

        ABSOLUTE
        ORG     $1000
ENTRY   BRA     START           ; forward: a word branch, so ITERS is at 001004
ITERS   DC.L    100
KMASK   DC.L    $1F
RESULT  DC.L    0
COUNT   DC.L    0

START   MOVE.L  #STACK,A7
        MOVEQ   #0,D7           ; checksum
        CLR.L   COUNT
        MOVE.L  #12345,D5       ; LCG seed
        BSR.S   FILL            ; ARRAY defined even if the sort is masked
        MOVE.L  ITERS,D6
        BEQ.S   FINISH
OUTER   MOVE.L  KMASK,D4
        BTST    #0,D4
        BEQ.S   NOSORT
        BSR.S   FILL
        BSR.S   BSORT
        ROL.L   #1,D7
        ADD.W   ARRAY,D7
        ADD.W   ARRAY+510,D7
NOSORT  BTST    #1,D4
        BEQ.S   NOSUM
        BSR.S   SUMK
NOSUM   BTST    #2,D4
        BEQ.S   NOCOPY
        BSR     COPYK
NOCOPY  BTST    #3,D4
        BEQ.S   NOCALL
        BSR     CALLK
NOCALL  BTST    #4,D4
        BEQ.S   NOSTR
        JSR     STRK
NOSTR   ADDQ.L  #1,COUNT
        SUBQ.L  #1,D6
        BNE     OUTER
FINISH  MOVE.L  D7,RESULT
DONE    STOP    #$2700
        BRA     DONE

* ---- fill ARRAY with 256 pseudo-random words: x = x*25173 + 13849
FILL    LEA     ARRAY,A0
        MOVE.W  #255,D0
FILLLP  MULU    #25173,D5
        ADD.W   #13849,D5
        MOVE.W  D5,(A0)+
        DBRA    D0,FILLLP
        RTS

* ---- bubble sort of ARRAY (signed words, ascending, early exit)
BSORT   MOVE.W  #254,D1         ; passes-1
BSPASS  LEA     ARRAY,A0
        MOVE.W  D1,D2           ; compares-1 in this pass
        MOVEQ   #0,D3           ; swapped flag
BSIN    MOVE.W  (A0)+,D0
        CMP.W   (A0),D0
        BLE.S   BSNOSW
        MOVE.W  (A0),-2(A0)
        MOVE.W  D0,(A0)
        MOVEQ   #1,D3
BSNOSW  DBRA    D2,BSIN
        TST.W   D3
        BEQ.S   BSEND
        DBRA    D1,BSPASS
BSEND   RTS

* ---- sum ARRAY as 128 longs, 128 times: MOVE.L (A0)+,D1 / ADD.L D1,D0 / DBRA
SUMK    MOVEQ   #127,D3
SUMREP  LEA     ARRAY,A0
        MOVEQ   #0,D0
        MOVE.W  #127,D2
SUMLP   MOVE.L  (A0)+,D1
        ADD.L   D1,D0
        DBRA    D2,SUMLP
        ADD.L   D0,D7
        DBRA    D3,SUMREP
        RTS

* ---- memory-to-memory copies, 32 times: 512 bytes by longs, then by bytes
COPYK   MOVEQ   #31,D3
CPREP   LEA     ARRAY,A0
        LEA     BUF,A1
        MOVE.W  #127,D2
CPLL    MOVE.L  (A0)+,(A1)+
        DBRA    D2,CPLL
        LEA     BUF,A0
        LEA     BUF2,A1
        MOVE.W  #511,D2
CPLB    MOVE.B  (A0)+,(A1)+
        DBRA    D2,CPLB
        DBRA    D3,CPREP
        ADD.L   BUF2+100,D7
        RTS

* ---- 8 x 256 subroutine calls (BSR/RTS, MOVEM save/restore) hashing ARRAY
CALLK   MOVEQ   #7,D2
CKREP   MOVE.W  #255,D3
        LEA     ARRAY,A2
CKLP    MOVE.W  (A2)+,D0
        BSR.S   HASH
        DBRA    D3,CKLP
        DBRA    D2,CKREP
        RTS
HASH    MOVEM.L D1-D2,-(A7)
        MOVE.L  D7,D1
        LSL.L   #5,D1
        ADD.L   D1,D7
        EXT.L   D0
        EOR.L   D0,D7
        MOVE.W  D0,D2
        ANDI.W  #7,D2
        ROR.L   D2,D7
        MOVEM.L (A7)+,D1-D2
        RTS

* ---- copy MSG to SBUF converting a-z to A-Z, 32 times; count characters
STRK    MOVEQ   #31,D3
STREP   LEA     MSG,A0
        LEA     SBUF,A1
        MOVEQ   #0,D1
STRLP   MOVE.B  (A0)+,D0
        BEQ.S   STREND
        CMP.B   #$61,D0         ; 'a'
        BLO.S   STRPUT
        CMP.B   #$7A,D0         ; 'z'
        BHI.S   STRPUT
        SUB.B   #32,D0
STRPUT  MOVE.B  D0,(A1)+
        ADDQ.W  #1,D1
        BRA     STRLP
STREND  CLR.B   (A1)
        DBRA    D3,STREP
        ADD.L   D1,D7
        RTS

MSG     DC.B    'The quick brown fox jumps over the lazy dog; '
        DC.B    'pack my box with five dozen liquor jugs 0123456789.',0
        DC.B    0               ; to an even address (97 bytes above)
ENDPRG  DC.W    0
        END
