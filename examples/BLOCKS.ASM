* BLOCKS.ASM - an absolute program in four ORG blocks: the reset vectors,
* the code, the text it copies and the place it copies it to.
*
* Addresses 0 and 4 hold the initial stack pointer and program counter, so
* the simulator starts at START by itself. At the end COPY holds the text,
* D0 is zero and D2 holds the number of bytes copied.

LENGTH  EQU     12

        ABSOLUTE
        ORG     0
        DC.L    $40000          ; initial supervisor stack pointer
        DC.L    START           ; initial program counter

        ORG     $25000
START   LEA     TEXT,A0
        LEA     COPY,A1
        MOVEQ   #LENGTH,D0
        MOVEQ   #0,D2
LOOP    MOVE.B  (A0)+,(A1)+
        ADDQ.W  #1,D2
        SUBQ.W  #1,D0
        BNE     LOOP
        STOP    #$2700

        ORG     $26000
TEXT    DC.B    'HELLO, 68000'

        ORG     $27000
COPY    DS.B    LENGTH
        END
