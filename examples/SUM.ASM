* SUM.ASM - the routine SUM that MAIN.ASM calls.
*
*   in:  A0 the address of a table of words, D1.W how many (at least one)
*   out: D0.L their sum; A0 past the table, D1 zero

        RELATIVE
        GLOBAL  SUM

SUM     CLR.L   D0
NEXT    ADD.W   (A0)+,D0
        SUBQ.W  #1,D1
        BNE     NEXT
        RTS
        END
